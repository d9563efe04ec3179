object Form2: TForm1
  Caption = 'Links #13#10''of'' every kind'
  object QnDemoButton1: TQnDemoButton
  OutputPin.Form = Form2
    OutputPin.State = (
      'Form2Link1'  (
        F
      )
    )
    EnableInputPin.Form = Form2
    EnableInputPin.State = 'Form2Link1'
  end
  object QnDemoCheckBox1: TQnDemoCheckBox
    Checked = True
    StatePin.Form = Form2
    StatePin.State = 'Form2Link1'
  end
  object QnDemoAdd1: TQnDemoAdd
    OutputPin.Form = Fo
    OutputPin.SinkPins = (
      (
        Form2.QnFuzzMux1.Pins._Pin0
        'Form2.QnFuzzMux1.Pins.Pin rm2Link2'
      )
    )
  end
  object QnFuzzMux1: TFuzzMux
    Pins.Form = Form2
    Pins.Pins = (
      Form1.QnDemoAdd1.OutputPin
   State
      (
        'Form2Link2'
        Sinks
        (
        emoLabel3.InputPin
       )
       )
    )
    Pins.PinsOwner = True
    FloatPin.StateConverter = (
      'Form2Link3'
      '{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}'
      '{67F6997B-7EB4-4E2F-8320-4A512B5F2BC7}'
    )
    RealPin.Form = Form2
    RealPin.SinkPins = (
      Form2.QnFuzzMux1.FloatPin
    )
  end
end
