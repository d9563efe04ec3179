// Clear errors for two mistakes of component writers: saving a form with a linked component that
// has no name, and a component class without a class declaration of its own.
#include "demo/QnDemoButton.h"
#include "demo/QnDemoLabel.h"
#include "host/classes/ClassRegistry.h"
#include "host/classes/Writer.h"
#include "host/system/Exceptions.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {

// Forgot QN_CLASS: it would answer, store and read as a TQnDemoLabel.
class TForgetfulLabel : public TQnDemoLabel {
public:
  using TQnDemoLabel::TQnDemoLabel;
};
static_assert(!HasOwnClassInfo<TForgetfulLabel>);
static_assert(HasOwnClassInfo<TQnDemoLabel> && HasOwnClassInfo<TComponent>);

TEST(ClearErrors, SavingALinkToAnUnnamedComponentSaysToNameIt) {
  auto Room = Make<TComponent>(nullptr);
  Room->SetName("Room1");
  auto* Button = New<TQnDemoButton>(Room.get());
  Button->SetName("QnDemoButton1");
  auto* Label = New<TQnDemoLabel>(Room.get());
  ASSERT_TRUE(Label->InputPin()->Connect(Button->OutputPin()));
  TWriter Writer;
  try {
    Writer.WriteRootComponent(Room.get());
    FAIL() << "the form was written";
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Cannot store a link to the pin InputPin of a TQnDemoLabel: the "
                           "TQnDemoLabel owned by Room1 has no name. Give it a Name before "
                           "saving the form.");
  }
  Label->SetName("QnDemoLabel1");
  TWriter Named;
  EXPECT_NO_THROW(Named.WriteRootComponent(Room.get()));
}

} // namespace
