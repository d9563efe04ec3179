object Form1: TForm1
  object Lamp1: TQnTestLamp
  end
  object QnDemoButton1: TQnDemoButton
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.Lamp1.LightPin
    )
  end
end
