object Form2: TFuzzRoot
  object QnDemoButton1: TQnDemoButton
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
 tPin
        Form2.QnDemoLabel1.VisibleInputPin
     N6QnHost7T )
    )
  end
  object QnDemoLabel0: TQnDemoLabel
  end
end
