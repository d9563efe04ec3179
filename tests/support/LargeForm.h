// Large stored forms for the scale benchmark and the round-trip test: one form "Form1" of class
// TForm holding groups of the demo form's twelve components with the demo's links, each group
// with its own two state links. The adder of each group feeds the fourth label of the group
// before it, so every group but the last names a pin of a group not read yet. The text is
// exactly what the form writer produces for the form it describes.
#pragma once

#include <string>

namespace large_form {

// The components of one group: four labels, three buttons, four check boxes and an adder.
inline constexpr int ComponentsPerGroup = 12;

inline std::string MakeText(int Groups) {
  std::string T = "object Form1: TForm\n"
                  "  Left = 0\n"
                  "  Top = 0\n"
                  "  Caption = 'Form1'\n"
                  "  ClientHeight = 327\n"
                  "  ClientWidth = 554\n"
                  "  Color = clBtnFace\n"
                  "  Font.Charset = DEFAULT_CHARSET\n"
                  "  Font.Color = clWindowText\n"
                  "  Font.Height = -11\n"
                  "  Font.Name = 'Tahoma'\n"
                  "  Font.Style = []\n"
                  "  OldCreateOrder = False\n"
                  "  PixelsPerInch = 96\n"
                  "  TextHeight = 13\n";
  const auto N = [](int Group, int Index, int PerGroup) {
    return std::to_string(Group * PerGroup + Index);
  };
  for (int G = 0; G < Groups; ++G) {
    const std::string Label[] = {"", N(G, 1, 4), N(G, 2, 4), N(G, 3, 4), N(G, 4, 4)};
    const std::string Button[] = {"", N(G, 1, 3), N(G, 2, 3), N(G, 3, 3)};
    const std::string Box[] = {"", N(G, 1, 4), N(G, 2, 4), N(G, 3, 4), N(G, 4, 4)};
    const std::string Add = N(G, 1, 1);
    const std::string NextAdd = N((G + 1) % Groups, 1, 1);
    const std::string Link1 = "'Form1Link" + N(G, 1, 2) + "'";
    const std::string Link2 = "'Form1Link" + N(G, 2, 2) + "'";
    const auto LabelBlock = [&](int I, const std::string& Left, const std::string& Top,
                                const std::string& Source, bool Disabled) {
      T += "  object QnDemoLabel" + Label[I] + ": TQnDemoLabel\n    Left = " + Left +
           "\n    Top = " + Top + "\n    Width = 6\n    Height = 13\n    Caption = '0'\n";
      if (Disabled) T += "    Enabled = False\n";
      T += "    InputPin.Form = Form1\n    InputPin.SourcePin = Form1." + Source + "\n";
      if (Disabled) T += "    EnableInputPin.Form = Form1\n    EnableInputPin.State = " + Link1 + "\n";
      T += "  end\n";
    };
    LabelBlock(1, "168", "37", "QnDemoButton" + Button[1] + ".OutputPin", true);
    LabelBlock(2, "161", "157", "QnDemoButton" + Button[2] + ".OutputPin", false);
    LabelBlock(3, "178", "221", "QnDemoButton" + Button[3] + ".OutputPin", false);
    LabelBlock(4, "296", "120", "QnDemoAdd" + NextAdd + ".OutputPin", false);
    const auto ButtonBlock = [&](int I, const std::string& Left, const std::string& Top,
                                 const std::string& Flags, const std::string& States) {
      T += "  object QnDemoButton" + Button[I] + ": TQnDemoButton\n    Left = " + Left +
           "\n    Top = " + Top + "\n    Width = 75\n    Height = 25\n    Caption = 'QnDemoButton" +
           Button[I] + "'\n" + Flags + "    TabOrder = " + std::to_string(I - 1) +
           "\n    OutputPin.Form = Form1\n    OutputPin.SinkPins = (\n"
           "      Form1.QnDemoLabel" +
           Label[I] + ".InputPin\n      (\n        Form1.QnDemoAdd" + Add + ".InputPins._Pin" +
           std::to_string(I - 1) + "\n        'Form1.QnDemoAdd" + Add + ".InputPins.Pin [" +
           std::to_string(I - 1) + "]'\n      )\n    )\n" + States + "  end\n";
    };
    ButtonBlock(1, "56", "32", "    Enabled = False\n    Visible = False\n",
                "    VisibleInputPin.Form = Form1\n    VisibleInputPin.State = " + Link2 +
                    "\n    EnableInputPin.Form = Form1\n    EnableInputPin.State = " + Link1 + "\n");
    ButtonBlock(2, "80", "152", "    Enabled = False\n",
                "    EnableInputPin.Form = Form1\n    EnableInputPin.State = " + Link2 + "\n");
    ButtonBlock(3, "88", "216", "", "");
    const auto BoxBlock = [&](int I, const std::string& Left, const std::string& Top,
                              const std::string& Link) {
      T += "  object QnDemoCheckBox" + Box[I] + ": TQnDemoCheckBox\n    Left = " + Left +
           "\n    Top = " + Top + "\n    Width = 97\n    Height = 17\n    Caption = 'QnDemoCheckBox" +
           Box[I] + "'\n    TabOrder = " + std::to_string(I + 2) +
           "\n    StatePin.Form = Form1\n    StatePin.State = " + Link + "\n  end\n";
    };
    BoxBlock(1, "392", "184", Link1);
    BoxBlock(2, "392", "216", Link1);
    BoxBlock(3, "392", "248", Link1);
    BoxBlock(4, "400", "56", Link2);
    // The fourth label of the group before this one reads this adder's output.
    const std::string PrevLabel4 = N((G + Groups - 1) % Groups, 4, 4);
    T += "  object QnDemoAdd" + Add +
         ": TQnDemoAdd\n    OutputPin.Form = Form1\n    OutputPin.SinkPins = (\n"
         "      Form1.QnDemoLabel" +
         PrevLabel4 +
         ".InputPin\n    )\n    InputPins.Count = 3\n    InputPins.Form = Form1\n"
         "    InputPins.Pins = (\n";
    for (int I = 1; I <= 3; ++I)
      T += "      Form1.QnDemoButton" + Button[I] + ".OutputPin\n";
    T += "    )\n    Left = 224\n    Top = 112\n  end\n";
  }
  return T + "end\n";
}

} // namespace large_form
