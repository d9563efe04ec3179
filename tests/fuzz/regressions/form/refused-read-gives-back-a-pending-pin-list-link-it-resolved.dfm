object Form2: TForm1
  object QnDemoButton1: TQnDemoButton
    OutputPin.SinkPins = (
    )
  end
  object QnDemoLabel2: TQnDemoLabel
    Caption = 7
  end
end
