object Form2: TFuzzRoot
  object QnDemoAdd1: TQnDemoAdd
    OutputPin.Form = Form2
    OutputPin.SinkPins = (
      Form2.QnFuzzMux1.Pins._Pin0
    )
  end
  object QnFuzzMux1: TFuzzMux
    Pins.Form = Form2
    Pins.Pins = (
      Form1.QnDemoAdd1.OutputPin
    )
  end
end
