object Form2: TForm1
  object QnDemoLabel1: TQnDemoLabel
  end
  object QnDemoLabel2: TQnDemoLabel
    InputPin.SourcePin = Form2.QnDemoButton1.OutputPin
  end
  object QnDemoButton1: TQnDemoButton
    OutputPin.SinkPins = (
      Form2.QnDemoLabel1.InputPin
    )
  end
end
