object TForm1
  object QnDemoAdd1: TQnDemoAdd
  end
end
