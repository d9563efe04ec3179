object Form2: TFuzzRoot
  object QnDemoButton1: TQnDemoButton
    OutputPin.Form = Form2
    OutputPin.SinkPins = (
      Form2.QnFuzzMux1.Pins._Pin0
    )
  end
  object QnFuzzMux1: TFuzzMux
    Pins.Form = Form2
    Pins.Pins = (
      Sinks
      (
        Form2.QnDemoButton1.OutputPin
        Form2.QnDemoLabel1.VisibleInputPin
      )
    )
  end
  object QnDemoLabel1: TQnDemoLabel
  end
end
