object TForm1
  object QnDemoButton1: TQnDemoButton
    OutputPin.SinkPins = (
      Form1.QnDemoLabel1.InputPin
    )
  end
end
