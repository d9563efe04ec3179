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
    InputPin.SourcePin = Form2.QnDemoButton1.OutputPin
    EnableInputPin.Form = Form1
    EnableInputPin.State = 'Form1Link1'
  end
  object QnDemoLabel2: TQnDemoLabel
    Left = 161
    Top = 157
    Width = 6
    Height = 13
    Caption = '0'
    Inpuÿÿÿÿ.Form = Form1
    InputPin.SourcePin = Form1.QnDemoButton2.OutputPin
  end
  object QnDemoLabel3: TQnDemoLabel
    Left = 178
    Top = 221
    Width = 6
    Height = 13
    Caption = '0'
    Form1
    InputPin.SourcePin = Form1.QnDemoAdd1.OutputPin
  end
  object QnDemoButton1: TQnDemoButton
    Left = 56
    Top = 32
    Width = 75
    Height = 25
    Caption = 'QnDemoButton0'
    Enabled = False
    Visible = False
    TabOrder = 0
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.QNDemoLabel1.InputPin
      (
        Form1.QnDemoAdd1.InputPins._Pin0
        'Form1.QnDemoAdd1.InputPins.Pin [0]'
      )
    )
    VisibleInputPin.Form = Form1
    VisibleInputPin.State = 'Form1Link2'
     Height = 25
    Caption = 'QnDemoButton3'
    TabOrder = 2
    Outp„tPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.QnDemoLabel3.InputPin
      (
        Form1.QnDemoAdd1.InputPins._Pin2
        'FutPins.Pins = (
      Form1.QnDemoButton1.OutputPin
     tPin.Form = Form1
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
