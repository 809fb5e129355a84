// Fades between camera items: which selections can be faded, where a written
// fade lands and how it is cut back by the panel's other fades, how a moved
// window switches a link off, and how a partner is found without pointers.
#include "korvel/timeline/panels/camera_fades.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::timeline {
namespace {

class CameraFadesTest : public ::testing::Test {
 protected:
  CameraFadesTest() { m_cameras.AddLines(2); }
  ~CameraFadesTest() override { ClearContentTables(); }

  // A custom camera item: its own length counts, not the camera table's.
  DragItem* Place(int row, int start, int length, bool selected = true) {
    CCusCtrlTimeline& line = *m_cameras.GetLine(row);
    DragItem* item = line.InsertNewItemAt(line.GetItemCount());
    item->m_Kind = kKindCamera;
    item->m_ContentId = kCustomCameraBase;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_SourceLength = length;
    item->m_RowIndex = row;
    if (selected) line.SelectItemAt(line.GetItemCount() - 1);
    return item;
  }
  void Mark(int row, int press, int release) { m_cameras.GetLine(row)->SetRange(press, release, true); }

  testing::RecordingHistory m_history;
  testing::ModelWithRecorder m_fixture{m_history};
  CTimelineCamera& m_cameras = m_fixture.model.Camera();
};

TEST_F(CameraFadesTest, TheSelectionTestAnswersByHowTheTwoItemsLie) {
  struct Case {
    const char* what;
    int firstRow, firstStart, firstLength, secondRow, secondStart, secondLength;
    int press, release;
    bool marked;
    int expected;
  };
  const Case cases[] = {
      {"one row", 0, 0, 240, 0, 300, 240, 200, 350, true, 1},
      {"one row, range backwards", 0, 0, 240, 0, 300, 240, 350, 200, true, 1},
      {"the second starts later, inside the range", 0, 0, 240, 1, 200, 240, 150, 260, true, 1},
      {"the second lies inside the first", 0, 0, 600, 1, 100, 200, 150, 320, true, 2},
      {"inside, but the range ends before it", 0, 0, 600, 1, 100, 200, 150, 250, true, 0},
      {"no marked range", 0, 0, 240, 1, 200, 240, 150, 260, false, 0},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 3; ++r) m_cameras.GetLine(r)->ClearItems();
    Place(c.firstRow, c.firstStart, c.firstLength);
    Place(c.secondRow, c.secondStart, c.secondLength);
    m_cameras.GetLine(c.secondRow)->SetRange(c.press, c.release, c.marked);
    if (c.firstRow != c.secondRow) m_cameras.GetLine(c.firstRow)->SetRange(0, 0, false);
    FadeSelection selection;
    EXPECT_EQ(CanFadeSelectedCameras(&m_cameras, m_cameras, selection), c.expected) << c.what;
  }

  // Three selected items, and a panel that is not a camera panel, give none.
  Place(2, 900, 100);
  FadeSelection selection;
  EXPECT_EQ(CanFadeSelectedCameras(&m_cameras, m_cameras, selection), 0);
  EXPECT_EQ(selection.items.size(), 3u);
  EXPECT_EQ(CanFadeSelectedCameras(&m_fixture.model.Effect(), m_cameras, selection), 0);
  EXPECT_EQ(CanFadeSelectedCameras(nullptr, m_cameras, selection), 0);
}

TEST_F(CameraFadesTest, AFadeLandsOnTheLinkTheArrangementNames) {
  struct Case {
    const char* what;
    int firstRow, firstStart, firstLength, secondRow, secondStart, secondLength;
    int press, release;
    bool onFirst;  // the first item (in row order) carries the link
    int link;
    double fadeStart, fadeEnd;
  };
  const Case cases[] = {
      // On one row the later item carries link 0, whatever the list order.
      {"one row", 0, 0, 240, 0, 300, 240, 200, 350, false, kFadeInLink, 200 - 240, 350 - 300},
      {"one row, later item first in the list", 0, 300, 240, 0, 0, 240, 350, 200, true, kFadeInLink, 200 - 240,
       350 - 300},
      {"the second row starts later", 0, 0, 240, 1, 200, 240, 150, 260, false, kFadeInLink, 150 - 240, 260 - 200},
      {"the second row ends later, inside the range", 0, 200, 240, 1, 0, 600, 400, 650, false, kFadeOutLink,
       400 - 440, 650 - 0},
      {"the second row ends first", 0, 100, 600, 1, 50, 300, 300, 400, false, kFadeOutLink, 300 - 350, 400 - 100},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 3; ++r) m_cameras.GetLine(r)->ClearItems();
    DragItem* first = Place(c.firstRow, c.firstStart, c.firstLength);
    DragItem* second = Place(c.secondRow, c.secondStart, c.secondLength);
    Mark(c.firstRow, c.press, c.release);
    // The write reads the first item's row; some of these arrangements are
    // ones the selection test (reading the last row) does not offer.
    FadeSelection selection;
    CanFadeSelectedCameras(&m_cameras, m_cameras, selection);
    ASSERT_TRUE(FadeOn(selection, m_cameras, 7)) << c.what;

    DragItem* carrier = c.onFirst ? first : second;
    DragItem* partner = c.onFirst ? second : first;
    const FadeLink& l = carrier->m_FadeLinks[c.link];
    EXPECT_EQ(l.fadeType, 7) << c.what;
    EXPECT_EQ(l.fadeStart, c.fadeStart) << c.what;
    EXPECT_EQ(l.fadeEnd, c.fadeEnd) << c.what;
    EXPECT_EQ(carrier->m_FadeLinkBases[c.link].fadeStart, c.fadeStart) << c.what;
    EXPECT_EQ(carrier->m_FadeLinkBases[c.link].fadeEnd, c.fadeEnd) << c.what;
    EXPECT_EQ(l.pTarget, partner) << c.what;
    EXPECT_EQ(l.targetRow, partner->m_RowIndex) << c.what;
    EXPECT_EQ(l.targetIndex, m_cameras.GetLine(partner->m_RowIndex)->TimelineItemIndex(partner)) << c.what;
    EXPECT_EQ(carrier->m_FadeLinks[1 - c.link].fadeType, 0) << c.what;
    EXPECT_EQ(partner->m_FadeLinks[0].fadeType + partner->m_FadeLinks[1].fadeType, 0) << c.what;
  }

  // Across rows with the second item before the first and ending after the
  // range, nothing fits: nothing is written.
  for (int r = 0; r < 3; ++r) m_cameras.GetLine(r)->ClearItems();
  DragItem* first = Place(0, 300, 240);
  DragItem* second = Place(1, 0, 800);
  Mark(0, 350, 500);
  FadeSelection selection;
  CanFadeSelectedCameras(&m_cameras, m_cameras, selection);
  EXPECT_FALSE(FadeOn(selection, m_cameras, 1));
  EXPECT_EQ(first->m_FadeLinks[0], FadeLink{});
  EXPECT_EQ(second->m_FadeLinks[1], FadeLink{});
}

TEST_F(CameraFadesTest, AWrittenFadeIsCutBackByTheOtherFadesButNotByItsOwn) {
  // A fade already on row 2 covers 200..260.
  DragItem* left = Place(2, 0, 240, false);
  DragItem* right = Place(2, 220, 240, false);
  right->m_FadeLinks[kFadeInLink] = {1, 200 - 240, 260 - 220, 0, left, 2, 0, 1};
  // The new pair on rows 0 and 1, over a range that reaches into it.
  DragItem* first = Place(0, 0, 240);
  DragItem* second = Place(1, 150, 240);
  Mark(0, 100, 230);
  m_cameras.LayoutFades();
  ASSERT_EQ(m_cameras.GetFadeRegions().size(), 1u);
  ASSERT_TRUE(FadeSelectedCameras(&m_cameras, m_cameras, 1));
  // b = 230 lay inside 200..260: cut back to 200.
  EXPECT_EQ(second->m_FadeLinks[kFadeInLink].fadeStart, 100 - 240);
  EXPECT_EQ(second->m_FadeLinks[kFadeInLink].fadeEnd, 200 - 150);
  EXPECT_EQ(second->m_FadeLinks[kFadeInLink].pTarget, first);
  ASSERT_EQ(m_cameras.GetFadeRegions().size(), 2u) << "the panel laid its fades out again";
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, op_code::kItemChange);
  EXPECT_EQ(m_history.steps[0].keys, (std::vector<int>{40, 41, 42}));

  // Written again over a wider range, the pair's own band does not cut it.
  Mark(0, 100, 190);
  ASSERT_TRUE(FadeSelectedCameras(&m_cameras, m_cameras, 4));
  EXPECT_EQ(second->m_FadeLinks[kFadeInLink].fadeEnd, 190 - 150);
  EXPECT_EQ(second->m_FadeLinks[kFadeInLink].fadeType, 4);

  // A refused fade records nothing.
  m_cameras.GetLine(1)->TimelineClearSelection();
  EXPECT_FALSE(FadeSelectedCameras(&m_cameras, m_cameras, 1));
  EXPECT_EQ(m_history.steps.size(), 2u);
}

TEST_F(CameraFadesTest, AMovedWindowFollowsTheItemsOrSwitchesTheLinkOff) {
  DragItem* before = Place(0, 0, 240, false);
  DragItem* after = Place(0, 300, 240, false);
  after->m_FadeLinks[kFadeInLink] = {3, -40, 50, 0, before, 0, 0, 1};
  after->m_FadeLinkBases[kFadeInLink] = {0, -40, 50};

  // Without keep the saved copies stay; with keep they follow.
  LinkFadeItems(m_cameras, *before, *after, 320, 220, kFadeInLink, false);
  EXPECT_EQ(after->m_FadeLinks[kFadeInLink].fadeStart, 220 - 240);
  EXPECT_EQ(after->m_FadeLinks[kFadeInLink].fadeEnd, 320 - 300);
  EXPECT_EQ(after->m_FadeLinkBases[kFadeInLink].fadeStart, -40);
  LinkFadeItems(m_cameras, *before, *after, 200, 330, kFadeInLink, true);
  EXPECT_EQ(after->m_FadeLinkBases[kFadeInLink].fadeStart, -40);
  EXPECT_EQ(after->m_FadeLinkBases[kFadeInLink].fadeEnd, 30);
  EXPECT_EQ(after->m_FadeLinks[kFadeInLink].fadeType, 3);

  // A window that starts after the earlier item's end no longer overlaps it:
  // the link goes off, and with keep its offsets and copies read 0; its
  // partner stays named.
  LinkFadeItems(m_cameras, *before, *after, 250, 330, kFadeInLink, true);
  const FadeLink& off = after->m_FadeLinks[kFadeInLink];
  EXPECT_EQ(off.fadeType, 0);
  EXPECT_EQ(off.fadeStart, 0);
  EXPECT_EQ(off.fadeEnd, 0);
  EXPECT_EQ(after->m_FadeLinkBases[kFadeInLink].fadeStart, 0);
  EXPECT_EQ(after->m_FadeLinkBases[kFadeInLink].fadeEnd, 0);
  EXPECT_EQ(off.pTarget, before);

  // Across rows, a fade-out link of an item that starts later goes off.
  DragItem* low = Place(1, 100, 240, false);
  low->m_FadeLinks[kFadeOutLink] = {2, -20, 30, 0, before, 0, 0, 1};
  LinkFadeItems(m_cameras, *before, *low, 90, 150, kFadeOutLink, false);
  EXPECT_EQ(low->m_FadeLinks[kFadeOutLink].fadeType, 0);
  EXPECT_EQ(low->m_FadeLinks[kFadeOutLink].fadeStart, -20) << "switched off without keep: the offsets stay";
}

// A moved item's fades are laid out again from their saved offsets, from
// either end of the link: on one row they keep their offsets; across rows a
// carrier that no longer starts after its partner loses the fade, and an item
// faded at both ends has both repaired.
TEST_F(CameraFadesTest, AMovedItemsFadesAreLaidOutAgainFromTheirSavedOffsets) {
  DragItem* before = Place(0, 0, 240, false);
  DragItem* after = Place(0, 300, 240, false);
  after->m_FadeLinks[kFadeInLink] = {3, -30, 40, 0, before, 0, 0, 1};
  after->m_FadeLinkBases[kFadeInLink] = {0, -40, 50};
  after->m_Start = 320;
  RelinkItemFades(m_cameras, *after);
  EXPECT_EQ(after->m_FadeLinks[kFadeInLink].fadeType, 3);
  EXPECT_EQ(after->m_FadeLinks[kFadeInLink].fadeStart, -40) << "back to the saved offsets";
  EXPECT_EQ(after->m_FadeLinks[kFadeInLink].fadeEnd, 50);

  // Across rows, moving the partner past the carrier's start: the carrier is
  // found from the partner's side and its fade goes off.
  DragItem* low = Place(1, 100, 240, false);
  low->m_FadeLinks[kFadeInLink] = {2, -40, 150, 0, before, 0, 0, 1};
  low->m_FadeLinkBases[kFadeInLink] = {0, -40, 150};
  before->m_Start = 150;
  RelinkItemFades(m_cameras, *before);
  EXPECT_EQ(low->m_FadeLinks[kFadeInLink].fadeType, 0);
  EXPECT_EQ(low->m_FadeLinks[kFadeInLink].pTarget, before) << "the partner stays named";

  // Faded in from row 0 and out to row 0 again: moved to start before both
  // partners, both of its links go off.
  for (int r = 0; r < 2; ++r) m_cameras.GetLine(r)->ClearItems();
  DragItem* first = Place(0, 0, 240, false);
  DragItem* last = Place(0, 500, 400, false);
  DragItem* middle = Place(1, 200, 340, false);
  middle->m_FadeLinks[kFadeInLink] = {1, -60, 20, 0, first, 0, 0, 1};
  middle->m_FadeLinkBases[kFadeInLink] = {0, -60, 20};
  middle->m_FadeLinks[kFadeOutLink] = {1, -20, 20, 0, last, 0, 1, 1};
  middle->m_FadeLinkBases[kFadeOutLink] = {0, -20, 20};
  RelinkItemFades(m_cameras, *middle);
  EXPECT_EQ(middle->m_FadeLinks[kFadeInLink].fadeType, 1) << "unmoved, both stay";
  EXPECT_EQ(middle->m_FadeLinks[kFadeOutLink].fadeType, 1);
  middle->m_Start = 1000;
  RelinkItemFades(m_cameras, *middle);
  EXPECT_EQ(middle->m_FadeLinks[kFadeInLink].fadeEnd, 20) << "still after its fade-in partner";
  EXPECT_EQ(middle->m_FadeLinks[kFadeOutLink].fadeType, 0) << "no longer ends inside its fade-out partner";
}

TEST_F(CameraFadesTest, APartnerIsFoundByPointerOrByRowAndPosition) {
  DragItem* a = Place(0, 0, 240, false);
  DragItem* b = Place(0, 300, 240, false);
  DragItem* c = Place(1, 400, 240, false);
  b->m_FadeLinks[kFadeInLink] = {1, -40, 50, 0, a, 0, 0, 1};
  EXPECT_EQ(FindFadePartner(m_cameras, kFadeInLink, *a), b);
  EXPECT_EQ(FindFadePartner(m_cameras, kFadeOutLink, *a), nullptr);

  // As after a load: no pointers, the row and position name the partner.
  b->m_FadeLinks[kFadeInLink].pTarget = nullptr;
  c->m_FadeLinks[kFadeOutLink] = {1, -10, 10, 0, nullptr, 0, 1, 1};
  EXPECT_EQ(FindFadePartner(m_cameras, kFadeInLink, *a), b);
  EXPECT_EQ(FindFadePartner(m_cameras, kFadeOutLink, *b), c);
  EXPECT_EQ(FindFadePartner(m_cameras, kFadeInLink, *c), nullptr);
  EXPECT_EQ(FindFadePartner(m_cameras, 2, *a), nullptr);
}

}  // namespace
}  // namespace korvel::timeline
