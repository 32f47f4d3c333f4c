// The stack's own rules, on changes that only count: the clean state,
// merging runs, the bound, and what a new step does to the redo side.
#include <gtest/gtest.h>

#include <nvcommands/UndoStack.hpp>
#include <nvdesigner/Select.hpp>

namespace {

using namespace nv;

// A change of one shared counter by a delta; changes of one "place" absorb
// each other.
class CounterChange final : public TDocumentChange {
public:
    CounterChange(int& counter, int delta, int place = 0) : counter_(counter), delta_(delta), place_(place) {}
    void Undo(TedNV2Tree&) override { counter_ -= delta_; }
    void Redo(TedNV2Tree&) override { counter_ += delta_; }
    size_t Bytes() const override { return 1000; }
    bool CanAbsorb(const TDocumentChange& later) const override {
        auto* other = dynamic_cast<const CounterChange*>(&later);
        return other && other->place_ == place_;
    }
    void Absorb(const TDocumentChange& later) override { delta_ += static_cast<const CounterChange&>(later).delta_; }

private:
    int& counter_;
    int delta_;
    int place_;
};

class UndoStackTest : public ::testing::Test {
protected:
    // Applies the change as a command would, then records it.
    void Do(const std::string& caption, int delta, const std::string& mergeKey = {}, int place = 0) {
        counter += delta;
        auto step = std::make_unique<TUndoStep>();
        step->Caption = caption;
        step->MergeKey = mergeKey;
        step->Changes.push_back(std::make_unique<CounterChange>(counter, delta, place));
        stack.Push(std::move(step));
    }
    void Undo() { stack.Undo(tree, selection); }
    void Redo() { stack.Redo(tree, selection); }

    int counter = 0;
    TedNV2Tree tree;
    TSelect selection;
    TUndoStack stack;
};

TEST_F(UndoStackTest, UndoAndRedoWalkTheStepsWithTheirCaptions) {
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.UndoCaption(), "");
    Do("Add Form", 1);
    Do("Delete", 10);
    EXPECT_EQ(stack.UndoCaption(), "Delete");
    Undo();
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(stack.RedoCaption(), "Delete");
    EXPECT_EQ(stack.UndoCaption(), "Add Form");
    Undo();
    Undo();  // nothing left: no change
    EXPECT_EQ(counter, 0);
    Redo();
    Redo();
    EXPECT_EQ(counter, 11);
    EXPECT_FALSE(stack.CanRedo());
}

TEST_F(UndoStackTest, ANewStepDropsTheRedoSideAndAStepWithoutChangesIsNotKept) {
    Do("A", 1);
    Do("B", 2);
    Undo();
    Do("C", 4);
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.Count(), 2u);
    stack.Push(std::make_unique<TUndoStep>());
    EXPECT_EQ(stack.Count(), 2u);
    Undo();
    Undo();
    EXPECT_EQ(counter, 0);
}

TEST_F(UndoStackTest, TheCleanStateIsWhereTheDocumentWasSaved) {
    EXPECT_TRUE(stack.IsClean());
    Do("A", 1);
    EXPECT_FALSE(stack.IsClean());
    stack.SetClean();
    Do("B", 2);
    Undo();
    EXPECT_TRUE(stack.IsClean());
    Undo();
    EXPECT_FALSE(stack.IsClean());
    Redo();
    EXPECT_TRUE(stack.IsClean());
    // Undo below the saved state and branch off: the saved state is gone for good.
    Undo();
    Do("C", 4);
    Undo();
    EXPECT_FALSE(stack.IsClean());
}

TEST_F(UndoStackTest, RunsWithOneKeyMergeUntilSomethingComesBetween) {
    Do("Move", 1, "nudge/a");
    Do("Move", 1, "nudge/a");
    Do("Move", 1, "nudge/a");
    EXPECT_EQ(stack.Count(), 1u);
    Do("Move", 1, "nudge/b");  // another selection
    EXPECT_EQ(stack.Count(), 2u);
    Undo();
    Redo();
    Do("Move", 1, "nudge/b");  // an undo came between
    EXPECT_EQ(stack.Count(), 3u);
    stack.SetClean();
    Do("Move", 1, "nudge/b");  // never across the saved state
    EXPECT_EQ(stack.Count(), 4u);
    Do("Move", 1, "nudge/b", /*place=*/7);  // same key, other place: kept apart
    EXPECT_EQ(stack.Count(), 5u);
    while (stack.CanUndo()) Undo();
    EXPECT_EQ(counter, 0);
}

TEST_F(UndoStackTest, TheOldestStepsGoPastTheBound) {
    TUndoStack small(3);
    for (int i = 0; i < 5; ++i) {
        counter += 1;
        auto step = std::make_unique<TUndoStep>();
        step->Caption = "Step " + std::to_string(i);
        step->Changes.push_back(std::make_unique<CounterChange>(counter, 1));
        small.Push(std::move(step));
    }
    EXPECT_EQ(small.Count(), 3u);
    while (small.CanUndo()) small.Undo(tree, selection);
    EXPECT_EQ(counter, 2);
    // The saved state fell off the bottom: nothing is clean any more.
    EXPECT_FALSE(small.IsClean());
}

}  // namespace
