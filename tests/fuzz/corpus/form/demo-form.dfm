object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Form1'
  ClientHeight = 327
  ClientWidth = 554
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object QnDemoLabel1: TQnDemoLabel
    Left = 168
    Top = 37
    Width = 6
    Height = 13
    Caption = '0'
    Enabled = False
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.QnDemoButton1.OutputPin
    EnableInputPin.Form = Form1
    EnableInputPin.State = 'Form1Link1'
  end
  object QnDemoLabel2: TQnDemoLabel
    Left = 161
    Top = 157
    Width = 6
    Height = 13
    Caption = '0'
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.QnDemoButton2.OutputPin
  end
  object QnDemoLabel3: TQnDemoLabel
    Left = 178
    Top = 221
    Width = 6
    Height = 13
    Caption = '0'
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.QnDemoButton3.OutputPin
  end
  object QnDemoLabel4: TQnDemoLabel
    Left = 296
    Top = 120
    Width = 6
    Height = 13
    Caption = '0'
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.QnDemoAdd1.OutputPin
  end
  object QnDemoButton1: TQnDemoButton
    Left = 56
    Top = 32
    Width = 75
    Height = 25
    Caption = 'QnDemoButton1'
    Enabled = False
    Visible = False
    TabOrder = 0
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.QnDemoLabel1.InputPin
      (
        Form1.QnDemoAdd1.InputPins._Pin0
        'Form1.QnDemoAdd1.InputPins.Pin [0]'
      )
    )
    VisibleInputPin.Form = Form1
    VisibleInputPin.State = 'Form1Link2'
    EnableInputPin.Form = Form1
    EnableInputPin.State = 'Form1Link1'
  end
  object QnDemoButton2: TQnDemoButton
    Left = 80
    Top = 152
    Width = 75
    Height = 25
    Caption = 'QnDemoButton2'
    Enabled = False
    TabOrder = 1
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.QnDemoLabel2.InputPin
      (
        Form1.QnDemoAdd1.InputPins._Pin1
        'Form1.QnDemoAdd1.InputPins.Pin [1]'
      )
    )
    EnableInputPin.Form = Form1
    EnableInputPin.State = 'Form1Link2'
  end
  object QnDemoButton3: TQnDemoButton
    Left = 88
    Top = 216
    Width = 75
    Height = 25
    Caption = 'QnDemoButton3'
    TabOrder = 2
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.QnDemoLabel3.InputPin
      (
        Form1.QnDemoAdd1.InputPins._Pin2
        'Form1.QnDemoAdd1.InputPins.Pin [2]'
      )
    )
  end
  object QnDemoCheckBox1: TQnDemoCheckBox
    Left = 392
    Top = 184
    Width = 97
    Height = 17
    Caption = 'QnDemoCheckBox1'
    TabOrder = 3
    StatePin.Form = Form1
    StatePin.State = 'Form1Link1'
  end
  object QnDemoCheckBox2: TQnDemoCheckBox
    Left = 392
    Top = 216
    Width = 97
    Height = 17
    Caption = 'QnDemoCheckBox2'
    TabOrder = 4
    StatePin.Form = Form1
    StatePin.State = 'Form1Link1'
  end
  object QnDemoCheckBox3: TQnDemoCheckBox
    Left = 392
    Top = 248
    Width = 97
    Height = 17
    Caption = 'QnDemoCheckBox3'
    TabOrder = 5
    StatePin.Form = Form1
    StatePin.State = 'Form1Link1'
  end
  object QnDemoCheckBox4: TQnDemoCheckBox
    Left = 400
    Top = 56
    Width = 97
    Height = 17
    Caption = 'QnDemoCheckBox4'
    TabOrder = 6
    StatePin.Form = Form1
    StatePin.State = 'Form1Link2'
  end
  object QnDemoAdd1: TQnDemoAdd
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.QnDemoLabel4.InputPin
    )
    InputPins.Count = 3
    InputPins.Form = Form1
    InputPins.Pins = (
      Form1.QnDemoButton1.OutputPin
      Form1.QnDemoButton2.OutputPin
      Form1.QnDemoButton3.OutputPin
    )
    Left = 224
    Top = 112
  end
end
