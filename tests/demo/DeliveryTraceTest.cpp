// Delivery tracing: one line per delivery with thread, source, sink, data type, converter and
// value, to the callback the program sets; only the deliveries the patterns name; none when off.
#include "demo/QnDemoButton.h"
#include "demo/QnDemoLabel.h"
#include "pins/core/QnMutex.h"
#include "pins/links/QnDeliveryTrace.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {

std::vector<std::string> Lines;
void Collect(const std::string& Line) {
  Lines.push_back(Line);
}

class DeliveryTrace : public testing::Test {
protected:
  void SetUp() override {
    Room->SetName("Room1");
    Button->SetName("Button1");
    Label1->SetName("Label1");
    Label2->SetName("Label2");
    ASSERT_TRUE(Label1->InputPin()->Connect(Button->OutputPin()));
    ASSERT_TRUE(Label2->InputPin()->Connect(Button->OutputPin()));
    ASSERT_TRUE(Real->Connect(Button->OutputPin()));
    QnSetTraceCallback(Collect);
    Lines.clear();
  }
  void TearDown() override {
    QnSetTrace("");
    QnSetTraceCallback(nullptr);
  }

  TOwned<TComponent> Room = Make<TComponent>(nullptr);
  TQnDemoButton* Button = New<TQnDemoButton>(Room.get());
  TQnDemoLabel* Label1 = New<TQnDemoLabel>(Room.get());
  TQnDemoLabel* Label2 = New<TQnDemoLabel>(Room.get());
  TOwned<TQnRealSinkPin> Real = Make<TQnRealSinkPin>(nullptr, TQnRealChangeEvent(), nullptr);
  const std::string Thread = "qnpins trace: thread " + std::to_string(QnCurrentThreadId()) + ": ";
};

TEST_F(DeliveryTrace, WritesALinePerDeliveryWithTheValue) {
  QnSetTrace("1");
  Button->OutputPin()->SetValue(42);
  std::sort(Lines.begin(), Lines.end()); // the order of the sinks is the source's to choose
  EXPECT_EQ(Lines, (std::vector<std::string>{
                       Thread + "Room1.Button1.OutputPin -> (No owner): 32 bit Integer single "
                                "through TQnIntToRealFormatConverter = 42",
                       Thread + "Room1.Button1.OutputPin -> Room1.Label1.InputPin: 32 bit "
                                "Integer single = 42",
                       Thread + "Room1.Button1.OutputPin -> Room1.Label2.InputPin: 32 bit "
                                "Integer single = 42",
                       // The converter sends on what it made of it.
                       Thread + "TQnIntToRealFormatConverter.OutputPin -> (No owner): Real "
                                "single = 42",
                   }));
}

TEST_F(DeliveryTrace, WritesOnlyWhatThePatternsNameAndNothingWhenOff) {
  QnSetTrace("*.Label2.*,Nothing.Here");
  Button->OutputPin()->SetValue(7);
  EXPECT_EQ(Lines, (std::vector<std::string>{Thread + "Room1.Button1.OutputPin -> "
                                                      "Room1.Label2.InputPin: 32 bit Integer "
                                                      "single = 7"}));
  QnSetTrace("");
  Button->OutputPin()->SetValue(8);
  EXPECT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Label2->Caption(), "8"); // delivered all the same
}

} // namespace
