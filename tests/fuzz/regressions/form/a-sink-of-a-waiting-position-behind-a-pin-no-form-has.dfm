object Form2: TFuzzRoot
  object QnDemoLabel1: TQnDemoLabel
  end
  object QnFuzzMux1: TFuzzMux
    Pins.Form = Form2
    Pins.Pins = (
      Sinks
      (
        (
          Form2.QnDemoLabel1.InputPin
          P
        )
      )
    )
  end
end
