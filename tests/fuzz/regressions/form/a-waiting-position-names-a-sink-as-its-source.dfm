object Form2: TFuzzRoot
  object QnFuzzMux1: TFuzzMux
    Pins.Form = Form2
    Pins.Pins = (
      FloatPin
    )
    FloatPin.State = 'X'
  end
end
