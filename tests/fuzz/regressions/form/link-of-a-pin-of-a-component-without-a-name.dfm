object Form2: TForm1
  object TQnDemoLabel
    InputPin.SourcePin = Form1.QnDemoButton1.OutputPin
  end
end
