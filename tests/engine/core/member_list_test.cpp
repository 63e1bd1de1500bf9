// MemberList, the list-with-holes under the frame dispatch, the animator system and the widget system: members
// joining and leaving during a pass, compaction, and the renumbering of each member's slot that keeps a later
// leave removing the right member.
#include "engine/core/member_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::ListSlot;
using engine::MemberList;

struct Member {
  std::string name;
  ListSlot slot;
  std::function<void()> onVisit;  // run when a pass reaches this member
};

struct MemberListTest : ::testing::Test {
  MemberList<Member> list;
  Member a{"a", {}, {}}, b{"b", {}, {}}, c{"c", {}, {}}, d{"d", {}, {}}, e{"e", {}, {}};

  // One pass as the systems walk it: the slot count taken up front, holes skipped.
  std::vector<std::string> pass() {
    std::vector<std::string> seen;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
      if (Member* m = list[i]) {
        seen.push_back(m->name);
        if (m->onVisit) m->onVisit();
      }
    return seen;
  }
  void compact() {
    list.compact([](Member& m) -> ListSlot& { return m.slot; });
  }
  void addAll(std::initializer_list<Member*> members) {
    for (Member* m : members) list.add(*m, m->slot);
  }
};

using Names = std::vector<std::string>;

TEST_F(MemberListTest, JoiningAndLeavingTwiceChangesNothing) {
  addAll({&a, &b});
  list.add(a, a.slot);
  EXPECT_EQ(pass(), (Names{"a", "b"}));
  list.remove(b.slot);
  list.remove(b.slot);
  EXPECT_FALSE(b.slot.listed());
  EXPECT_EQ(list.count(), 1u);
  EXPECT_EQ(pass(), (Names{"a"}));
}

TEST_F(MemberListTest, DuringAPassLeaversAreSkippedAndJoinersWaitForTheNextPass) {
  addAll({&a, &b, &c});
  a.onVisit = [&] {
    list.remove(b.slot);  // ahead in this pass: skipped
    list.add(d, d.slot);  // joins after the count was taken
    list.remove(a.slot);  // itself: the pass goes on
  };
  EXPECT_EQ(pass(), (Names{"a", "c"}));
  a.onVisit = nullptr;
  EXPECT_TRUE(list.hasHoles());
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(pass(), (Names{"c", "d"}));
}

TEST_F(MemberListTest, CompactionClosesTheHolesKeepsTheOrderAndRenumbersEverySlot) {
  addAll({&a, &b, &c, &d, &e});
  list.remove(a.slot);
  list.remove(c.slot);
  compact();
  EXPECT_FALSE(list.hasHoles());
  ASSERT_EQ(list.size(), 3u);
  for (Member* m : {&b, &d, &e}) {
    ASSERT_LT(m->slot.index, list.size()) << m->name;
    EXPECT_EQ(list[m->slot.index], m) << m->name;
  }
  // Each leave after compaction removes the member that leaves, and no other: with stale slots, b would remove d
  // (which had moved to b's old place) and d's slot would point past the end.
  list.remove(b.slot);
  EXPECT_EQ(pass(), (Names{"d", "e"}));
  list.remove(d.slot);
  EXPECT_EQ(pass(), (Names{"e"}));
  compact();
  list.add(a, a.slot);
  EXPECT_EQ(list[a.slot.index], &a);
  EXPECT_EQ(pass(), (Names{"e", "a"}));
}

TEST_F(MemberListTest, CompactionWithNoHolesLeavesEverySlotAlone) {
  addAll({&a, &b});
  compact();
  EXPECT_EQ(a.slot.index, 0u);
  EXPECT_EQ(b.slot.index, 1u);
  list.remove(a.slot);
  list.remove(b.slot);
  compact();
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(pass(), Names{});
}

}  // namespace
