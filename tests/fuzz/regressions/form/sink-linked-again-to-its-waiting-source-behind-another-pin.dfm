object Form2: TFuzzRoot
  object QnDemoAdd1: TQnDemoAdd
    InputPins.Count = 1
    InputPins.Form = Form2
    InputPins.Pins = (
      (
        (
          Form3.QnDemoButton1.OutputPin
          Form3.QnDemoLabel1.InputPin
        )
      )
    )
    InputPins.Pins = (
      (
        (
          Form3.QnDemoButton1.OutputPin
          Form3.QnDemoLabel2.InputPin
        )
      )
    )
  end
end
