/*
 * Exercises the component tree and its class information: ownership, unique names, the order of
 * destruction, extensions, properties and creation by class name. TGadget and TBigGadget carry the
 * property tables that the later tests read back, while local component types override
 * BeforeDestruction to look at a tree in the middle of being freed. Components are made under an
 * owner and go with it, so the tests free by hand only roots and components that are to go early.
 * The Destroyed counter is static, so the test that counts with it resets it first.
 */
#include "host/classes/ClassRegistry.h"
#include "host/classes/Component.h"
#include "host/classes/Properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QnHost;

namespace {

class TGadget : public TComponent {
  QN_CLASS(TGadget)
public:
  using TComponent::TComponent;
  ~TGadget() override { ++Destroyed; }
  int Size() const { return FSize; }
  void SetSize(int V) { FSize = V; }
  bool Shown = true;
  TPersistent* Extra = nullptr;
  static inline int Destroyed = 0;

private:
  int FSize = 0;
};
// Size goes through its accessors, Shown straight to the field with a default equal to its initial
// value, and Extra has a getter only, which leaves its Set null.
inline const TPropInfo TGadgetProps[] = {
    Property<&TGadget::Size, &TGadget::SetSize>("Size"),
    Property<&TGadget::Shown, &TGadget::Shown>("Shown", true),
    Property<&TGadget::Extra>("Extra"),
};
QN_DEFINE_CLASS_PROPS(TGadget, TComponent, TGadgetProps);

class TBigGadget : public TGadget {
  QN_CLASS(TBigGadget)
public:
  using TGadget::TGadget;
  std::string Label;
};
// Only the new property is listed; the three of TGadget reach the property list through the
// ancestor.
inline const TPropInfo TBigGadgetProps[] = {
    Property<&TBigGadget::Label, &TBigGadget::Label>("Label")};
QN_DEFINE_CLASS_PROPS(TBigGadget, TGadget, TBigGadgetProps);

TEST(Component, OwnerFreesOwnedComponentsAndNamesAreUnique) {
  TGadget::Destroyed = 0;
  TComponent* Root = New<TComponent>(nullptr);
  TGadget* A = New<TGadget>(Root);
  A->SetName("A");
  TGadget* B = New<TGadget>(A);
  EXPECT_EQ(Root->ComponentCount(), 1);
  EXPECT_EQ(B->Owner(), A);
  EXPECT_EQ(Root->FindComponent("A"), A);
  TGadget* C = New<TGadget>(Root);
  EXPECT_THROW(C->SetName("A"), Exception);
  // Names are found after renames and moves, and an owner never takes a second "A".
  C->SetName("C");
  // Uniqueness holds per owner: B sits under A, so it may take the name that A bears in Root. The
  // move into Root then fails on the duplicate and must leave B where it was.
  B->SetName("A");
  EXPECT_THROW(Root->InsertComponent(B), Exception);
  EXPECT_EQ(B->Owner(), A);
  // Renaming A gives the name "A" free in Root, so the same move now succeeds.
  A->SetName("A2");
  Root->InsertComponent(B);
  EXPECT_EQ(Root->FindComponent("A"), B);
  EXPECT_EQ(Root->FindComponent("A2"), A);
  EXPECT_EQ(A->FindComponent("A"), nullptr);
  Free(C);
  EXPECT_EQ(Root->FindComponent("C"), nullptr);
  EXPECT_EQ(Root->ComponentCount(), 2);
  Free(Root);
  // C was freed by itself, A and B went with Root; Root is a plain TComponent and does not count.
  EXPECT_EQ(TGadget::Destroyed, 3);
}

TEST(Component, OwnedComponentsDieWhileTheOwnerIsStillWhole) {
  // Each owned component leaves its owner's list before it is freed, while the owner still has
  // its real class and its destroying flag.
  struct TWatcher : TComponent {
    TWatcher(TComponent* AOwner, const TClassInfo** Seen)
        : TComponent(AOwner), FormerOwner(AOwner), Seen(Seen) {}
    void BeforeDestruction() override {
      EXPECT_EQ(Owner(), nullptr);
      EXPECT_TRUE(IsDestroying()) << "marked with its owner, before anything is freed";
      EXPECT_TRUE(FormerOwner->IsDestroying());
      *Seen = FormerOwner->ClassType();
      TComponent::BeforeDestruction();
    }
    // Kept apart because Owner() is already null when BeforeDestruction runs.
    TComponent* FormerOwner;
    const TClassInfo** Seen;
  };
  const TClassInfo* Seen = nullptr;
  TGadget* Owner = New<TGadget>(nullptr);
  New<TWatcher>(Owner, &Seen);
  Free(Owner);
  // A null here would mean that the watcher's BeforeDestruction never ran, another class that the
  // owner had already lost its TGadget part.
  EXPECT_EQ(Seen, &TGadget::ClassInfo);
}

TEST(Component, EveryComponentOfATreeIsMarkedDestroyingBeforeTheFirstGoes) {
  // Root owns A and the watcher, A owns A1; the watcher goes first. A1 leaves A meanwhile and
  // keeps the mark; a component outside the tree never has it.
  struct TWatcher : TComponent {
    using TComponent::TComponent;
    void BeforeDestruction() override {
      for (TComponent* C : {A, A1}) {
        EXPECT_TRUE(C->IsDestroying()) << C->Name();
        EXPECT_TRUE(C->ComponentState() & csDestroying) << C->Name();
      }
      EXPECT_FALSE(Outside->IsDestroying());
      // A1 is taken out and freed while its owner A still waits to be destroyed, so A must not
      // free it again.
      A->RemoveComponent(A1);
      EXPECT_TRUE(A1->IsDestroying()) << "leaves its owner with the mark";
      Free(A1);
      TComponent::BeforeDestruction();
    }
    TComponent *A = nullptr, *A1 = nullptr, *Outside = nullptr;
  };
  TComponent* Root = New<TComponent>(nullptr);
  TComponent* A = New<TComponent>(Root);
  A->SetName("A");
  TComponent* A1 = New<TComponent>(A);
  A1->SetName("A1");
  // Made after A because owned components go last first; the other way round, A and A1 would be
  // gone when the watcher looks at them.
  TWatcher* Watcher = New<TWatcher>(Root);
  Watcher->A = A;
  Watcher->A1 = A1;
  TComponent* Outside = Watcher->Outside = New<TComponent>(nullptr);
  for (TComponent* C : {Root, A, A1, static_cast<TComponent*>(Watcher)})
    EXPECT_FALSE(C->IsDestroying());
  Free(Root);
  Free(Outside);
}

TEST(Component, WhileAnOwnerFreesItsComponentsTheOnesLeftAreFoundByName) {
  // Each records, as it dies, which of the five names its former owner still finds.
  struct TSeeker : TComponent {
    TSeeker(TComponent* AOwner, std::vector<std::string>* ASeen)
        : TComponent(AOwner), FormerOwner(AOwner), Seen(ASeen) {}
    void BeforeDestruction() override {
      std::string Found;
      for (const char* Name : {"N0", "N1", "N2", "N3", "N4"})
        Found += FormerOwner->FindComponent(Name) ? Name : "-";
      Seen->push_back(Found);
      TComponent::BeforeDestruction();
    }
    TComponent* FormerOwner;
    std::vector<std::string>* Seen;
  };
  std::vector<std::string> Seen;
  TComponent* Owner = New<TComponent>(nullptr);
  for (int Round = 0; Round < 2; ++Round) {
    for (int I = 0; I < 5; ++I)
      New<TSeeker>(Owner, &Seen)->SetName("N" + std::to_string(I));
    Owner->DestroyComponents();
    // N4 goes first and no longer finds itself, giving "N0N1N2N3-"; N0 goes last and finds
    // nothing, giving "-----". A name is thus gone before its component's BeforeDestruction runs.
    EXPECT_EQ(Seen, (std::vector<std::string>{"N0N1N2N3-", "N0N1N2--", "N0N1---", "N0----",
                                              "-----"}));
    Seen.clear();
  }
  // Afterwards names are indexed again.
  TGadget* Later = New<TGadget>(Owner);
  Later->SetName("N0");
  EXPECT_EQ(Owner->FindComponent("N0"), Later);
  // The name is refused after the new gadget has joined Owner, so Free(Owner) takes it along.
  EXPECT_THROW(New<TGadget>(Owner)->SetName("N0"), Exception);
  Free(Owner);
}

TEST(Component, AnExtensionIsFreedWhenReplacedAndWithItsComponent) {
  struct TCounted : TComponentExtension {
    explicit TCounted(int* AFreed) : Freed(AFreed) {}
    ~TCounted() override { ++*Freed; }
    int* Freed;
  };
  int Freed = 0;
  TComponent* Owner = New<TComponent>(nullptr);
  auto* First = new TCounted(&Freed);
  Owner->SetExtension(First);
  // Freeing First here, as for a replacement, would leave the owner with a dangling pointer.
  Owner->SetExtension(First);
  EXPECT_EQ(Freed, 0) << "the same extension again is kept";
  Owner->SetExtension(new TCounted(&Freed));
  EXPECT_EQ(Freed, 1);
  Free(Owner);
  EXPECT_EQ(Freed, 2);
}

TEST(Properties, DeclarationOrderAncestorsFirstAndAccess) {
  std::vector<std::string> Names;
  for (const TPropInfo* P : GetPropList(&TBigGadget::ClassInfo))
    Names.push_back(P->Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"Size", "Shown", "Extra", "Label"}));

  TBigGadget* G = New<TBigGadget>(nullptr);
  const TPropInfo* Size = FindProperty(G->ClassType(), "Size");
  ASSERT_NE(Size, nullptr);
  EXPECT_EQ(Size->Kind, TPropKind::pkInteger);
  Size->Set(G, int64_t{12});
  EXPECT_EQ(G->Size(), 12);
  EXPECT_EQ(std::get<int64_t>(Size->Get(G)), 12);
  const TPropInfo* Extra = FindProperty(G->ClassType(), "Extra");
  EXPECT_EQ(Extra->Kind, TPropKind::pkClass);
  // PropClass comes from the declared type of the field, so it is known although Extra is null
  // here.
  EXPECT_EQ(Extra->PropClass, &TPersistent::ClassInfo);
  EXPECT_EQ(Extra->Set, nullptr);
  EXPECT_EQ(std::get<bool>(FindProperty(G->ClassType(), "Shown")->Default), true);
  EXPECT_EQ(FindProperty(G->ClassType(), "Missing"), nullptr);
  Free(G);
}

TEST(ClassRegistry, FindsByNameAndCreates) {
  RegisterClasses<TGadget, TBigGadget>();
  EXPECT_EQ(GetClass("TBigGadget"), &TBigGadget::ClassInfo);
  EXPECT_EQ(GetClass("TNothing"), nullptr);
  EXPECT_THROW(FindClass("TNothing"), EClassNotFound);
  TComponent* Root = New<TComponent>(nullptr);
  TObject* Made = CreateByClass(FindClass("TBigGadget"), Root);
  EXPECT_TRUE(Made->InheritsFrom(&TGadget::ClassInfo));
  // IsNamed looks through the ancestors too: a TBigGadget answers to "TComponent".
  EXPECT_TRUE(Made->ClassType()->IsNamed("TComponent"));
  EXPECT_EQ(Root->ComponentCount(), 1);
  EXPECT_THROW(CreateByClass(&TObject::ClassInfo), EAbstractError);
  Free(Root);
}

} // namespace
