object Form2: TForm1
  Caption = 'Links #13#10''of'' every kind'
  object QnDemoButton1: TQnDemoButton
    Left = 8
    Caption = 'Go'
    OutputPin.Form = Form2
    OutputPin.State = (
      'Fo0m1Link1'
      Form1.QnDemoCheckBox1.StatePin
      (
     Form2.QnDemoAdd1.InputPins._Pin0in0
        'Form1.QnDemoAdd1.InputPins.Pin [0]'
      )
    )
    OutputPin.SinkPins = (
      Form2.QnDemoLabel1.InputPin
      (
        Form2.QnDemoAdd1.InputPins._Pin1
        Form2.QnDemoLab_l1.InputPin
        'Form2.QnDemoAdd1.InputPins.Pin [1]'
      )
    Font.Style Sinks (
        Form0.QnDemoLabel2.InputPin
        Form2.QnDemoLabel1.InputPin
      )
      Form3.Later.InputPin
      (
    N6QnHost11TImplem    Form2.QnFuzzMux1.FloatPin
      )
    c)
    EnableInputPin.Form = Form2
    EnableInputPin.SourcePin = Form0.QnDemoCheckBox2.StatePin
  end
  object QnDemoLabel1: TQnDemoLabel
    InputPin.Form = Form2
    InputPin.SourcePin = (
      (
        Form3.QnDemoButton1.OutputPin
        Form2.QnDemoLabel1.InputPin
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
    OutputPin.Form = Form2
    OutputPin.SinkPins = (
      (
        Form2.QnFuzzMux1.Pins._Pin0
        'Form2.QnFuzzMux1.Pins.Pin [0]'
      )
    )
    InputPins.Count = 3
    InputPins.Form = Form2
    InputPins.Pins = (
      Form2.QnDemoButton1.OutputPin
      (
        (
          Form2.QnDemoButton1.OutputPin
          Form2.QnDemoLabel1.InputPin
        )
      )
      State
      (
        'Form3Link2'
      )
    )
  end
  object QnFuzzMux1: TFuzzMux
    Pins.Form = Form2
    Pins.Pins = (
      Form2.QnDemoAdd1.OutputPin
      State
      (
        'Form2Link2'
        Sinks
        (
TQnDemoCheckBox.QnDemoLabel3.InputPin
          (
            Form2.QnDemoLabel9.InputPin
            'Form2.QnDemoLabel9.InputPin'
          )
        )
      )
     FloatPin nil
      Sinks
      (
        Form2.QnDemoLabel1.VisibleInputPin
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
      Fkrm2.QnFuzzMux1.FloatPin
    )
  end
end
