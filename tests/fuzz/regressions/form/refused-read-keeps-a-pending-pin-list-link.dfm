object Form2: TForm1
  object QnDemoLabel1: TQnDemoLabel
    InputPin.SourcePin = Form2.QnDemoButton1.OutputPin
  end
  object QnDemoLabel2: TQnDemoLabel
    Caption = 7
  end
end
