object Form1: TFuzzRoot
  object QnFuzzMux1: TFuzzMux
    Pins.Pins = (
      Sinks
      (
        Form1.QnDemoLabel2.VisibleInputPin
      )
    )
  ccccccccccccccccccccccccccccccend
end
