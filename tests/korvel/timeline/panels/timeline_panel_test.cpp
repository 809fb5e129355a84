// The timeline panels without their windows: the overview table, row
// deletion and insertion moving whole items, the camera panel's fade layout
// and fade-off, the undo steps the panels record and the header pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::timeline {
namespace {

// With currentTab at -1 no panel counts as shown, so a test that expects FitHeight has to name a
// panel first.
class RecordingWindow : public PanelWindowPort {
 public:
  int GetCurrentTab() const override { return currentTab; }
  void FitHeight(int height) override { fitHeights.push_back(height); }
  void RefreshCurrentPositionKeepFocus() override { calls.push_back("refresh"); }
  int currentTab = -1;
  std::vector<int> fitHeights;
  std::vector<std::string> calls;
};

// Keeps the arguments of each track update whole, so tests can check how many updates came as well
// as what they held. Setting playing makes the panels believe that playback is running.
class RecordingTracks : public TrackUpdatePort {
 public:
  struct Call {
    std::vector<int> keys;
    std::vector<std::vector<int>> groups;
    int operation;
  };
  void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                        int operation) override {
    calls.push_back({keys, groups, operation});
  }
  bool IsPlaying() const override { return playing; }
  std::vector<Call> calls;
  bool playing = false;
};

class RecordingTabs : public TabPagePort {
 public:
  void SetTextTargetLine(int row) override { calls.push_back("text target " + std::to_string(row)); }
  void SetEventEditMode(int mode, int type) override {
    calls.push_back("event mode " + std::to_string(mode) + " " + std::to_string(type));
  }
  std::vector<std::string> calls;
};

// Writes into a log owned by someone else instead of its own. PanelTest hands it the window's call
// list, so scene rebuilds and window refreshes end up in one sequence whose order can be checked.
// The log has to outlive this object.
class RecordingScene : public SceneRebuildPort {
 public:
  explicit RecordingScene(std::vector<std::string>& log) : m_log(log) {}
  void ResetCharactersToInitialPose(int) override { m_log.push_back("initial pose"); }
  void TimelineCreateNowScene(int, int) override { m_log.push_back("scene"); }

 private:
  std::vector<std::string>& m_log;
};

// A camera in the engine's table, its length in ticks.
void PutCamera(int number, int length) {
  // Value initialisation zeroes the fields that are not set below.
  CameraBlock block{};
  block.length = length;
  block.number = number;
  // A failed ASSERT leaves this helper only, not the test that called it.
  ASSERT_TRUE(SetCameraTableEntry(number, block));
}

class PanelTest : public ::testing::Test {
 protected:
  // PutCamera writes to the engine's table, which lives outside the fixture. Without this
  // clearing, a camera from one test would still be there in the next.
  ~PanelTest() override { ClearContentTables(); }

  // An item at a start with a length of its own (no content behind it).
  static DragItem* Place(CCusCtrlTimeline& row, int contentId, int start, int sourceLength = 240) {
    // Appends at the end of the row, whatever the start, so tests that need items in time order
    // must place them in that order. The fields are set directly, without going through the panel,
    // so nothing here asks for an undo step.
    DragItem* item = row.InsertNewItemAt(row.GetItemCount());
    item->m_Kind = row.GetKind();
    item->m_ContentId = contentId;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_SourceLength = sourceLength;
    item->m_RowIndex = row.GetRowIndex();
    return item;
  }
  static std::vector<int> ContentIds(const TimelinePanel& panel, int row) {
    std::vector<int> ids;
    for (const DragItem* item : panel.GetAllItems(row)) ids.push_back(item->m_ContentId);
    return ids;
  }

  // Members are initialised in this order: m_scene takes a reference to m_window.calls, and the
  // model takes the addresses of the ports, so the window comes before the scene and the model
  // last. The model gets no item box port here.
  TimeBase m_time;
  RowHost m_project;
  testing::RecordingHistory m_history;
  RecordingWindow m_window;
  RecordingTracks m_tracks;
  RecordingTabs m_tabs;
  RecordingScene m_scene{m_window.calls};
  TimelineModel m_model{m_time, m_project, {&m_history, &m_window, &m_tabs, &m_scene, &m_tracks, nullptr}};
};

// [SECTION] overview

TEST_F(PanelTest, TheAllRowsOverviewListsThirteenRowsOnTheRowPitchAndTheOwnersTakeThemBack) {
  CTimelineAll& all = m_model.AllPanel();
  all.Relayout(0, -1);
  // Three characters with three rows each make nine, and one row each for effect, camera, text and
  // event brings the count to 13.
  ASSERT_EQ(all.GetLineCount(), 13);
  for (int j = 0; j < 13; ++j) {
    EXPECT_EQ(all.GetPlacement(j)->y, 1 + 46 * j) << j;
    // A row has one placement, shared by its own panel and the overviews. Its host names the panel
    // that laid it out last.
    EXPECT_EQ(all.GetPlacement(j)->host, &all) << j;
  }
  // 13 rows * 46 pixels = 598.
  EXPECT_EQ(all.GetHeight(), 598);
  EXPECT_EQ(all.GetLine(9), m_model.Effect().GetLine(0));
  // Overview row 5 is 3 + 2: past the first character's three rows, at index 2 within the second
  // character's panel.
  EXPECT_EQ(all.MapLineIndex(5), 2);   // character 2's lip row
  EXPECT_EQ(all.MapLineIndex(12), 0);  // the event row

  m_model.FavoritePanel().RebuildLineTable();
  // No row has been marked as a favourite yet, so the list is empty.
  EXPECT_EQ(m_model.FavoritePanel().GetLineCount(), 0);

  // Shown, the listed rows take the plain header of their own panel and
  // place; naming the overview leaves the rows' own identity (and undo keys).
  all.ShowLines();
  EXPECT_EQ(all.GetPlacement(4)->headerBitmapId, 326);
  EXPECT_EQ(all.GetPlacement(10)->headerBitmapId, 501);
  all.SetPanelIndex(panel::kAll);
  // Row 9 is the effect panel's row 0. Its key stays 30, so steps recorded through the overview
  // still reach the right row on undo.
  EXPECT_EQ(all.GetLine(9)->GetHistoryKey(), 30);

  // The camera panel's layout takes its row back, at its own place.
  m_model.Camera().Relayout(0, -1);
  // The overview still lists the camera row at 10, but reads the placement that the camera panel
  // has just overwritten: y is 1 again instead of 1 + 46 * 10 = 461.
  EXPECT_EQ(all.GetPlacement(10)->host, &m_model.Camera());
  EXPECT_EQ(all.GetPlacement(10)->y, 1);
  EXPECT_EQ(all.GetPlacement(9)->host, &all);
}

TEST_F(PanelTest, FavouritesFollowPanelOrderNotTheOrderOfMarking) {
  // The camera row is marked first on purpose; the list must still begin with the character's row.
  m_model.Camera().GetLine(0)->SetFavorite(true);
  m_model.Character(1).GetLine(1)->SetFavorite(true);
  CTimelineAll& favorites = m_model.FavoritePanel();
  favorites.Relayout(0, -1);
  ASSERT_EQ(favorites.GetLineCount(), 2);
  EXPECT_EQ(favorites.GetLine(0), m_model.Character(1).GetLine(1));
  EXPECT_EQ(favorites.GetLine(1), m_model.Camera().GetLine(0));
  EXPECT_EQ(favorites.GetPlacement(1)->y, 47);

  // A row that leaves the favourites is no longer shown by the overview.
  m_model.Camera().GetLine(0)->SetFavorite(false);
  // The placement is fetched from the owning panel because, after the rebuild, the favourites no
  // longer list the row and could not return it.
  const RowPlacement* camera = m_model.Camera().GetPlacement(0);
  favorites.RebuildLineTable();
  EXPECT_EQ(favorites.GetLineCount(), 1);
  EXPECT_FALSE(camera->shown);
}

TEST_F(PanelTest, DeletingItemsInTheOverviewRecordsOneStepUnderTheOwningRowsKeys) {
  CTimelineEffect& effect = m_model.Effect();
  // A second effect row makes the owner's key, 31, differ from anything that the position in the
  // overview would give.
  effect.AddLine();
  Place(*effect.GetLine(1), 5, 0)->m_Selected = 1;
  Place(*m_model.Text().GetLine(0), 6, 0)->m_Selected = 1;
  CTimelineAll& all = m_model.AllPanel();
  all.Relayout(0, -1);
  all.DeleteSelectedItems();

  ASSERT_EQ(m_history.steps.size(), 1u);
  const testing::RecordedStep& step = m_history.steps[0];
  EXPECT_EQ(step.opCode, op_code::kItemDelete);
  // Keys and lists run in parallel: lists[k] belongs to keys[k]. Owned entries are the copies kept
  // of deleted items, so filtering on them leaves the rows that really lost something: effect row
  // 1 and text row 0.
  std::vector<int> keysWithCopies;
  for (std::size_t k = 0; k < step.keys.size(); ++k) {
    for (const testing::RecordedEntry& e : step.lists[k]) {
      if (e.owned) keysWithCopies.push_back(step.keys[k]);
    }
  }
  EXPECT_EQ(keysWithCopies, (std::vector<int>{31, 50}));
  EXPECT_EQ(effect.GetItemCount(1), 0);
  // One refresh for the whole deletion, not one for each row.
  EXPECT_EQ(m_window.calls, (std::vector<std::string>{"refresh"}));
}

// [SECTION] rows added, inserted and deleted

// Gives an item a value in every field a row move could lose.
void FillEveryField(DragItem& item, int kind) {
  // The values differ from field to field, so a field that is dropped or swapped with a neighbour
  // shows up in ExpectSameFields. The fractions used, such as 13.5 and 14.25, are exact in binary,
  // so plain equality is enough, while a cut to whole numbers would be noticed.
  item.m_LengthAdjust = 7;
  item.m_Tempo = 133;
  item.m_BlendInSource = 11;
  item.m_BlendOutSource = 12;
  item.m_Flags |= 0x400;
  item.m_Speed = 1.5f;
  item.m_Name = "name";
  item.m_TrimIn = 13.5;
  item.m_TrimOut = 14.25;
  item.m_BlendIn = 15;
  item.m_BlendOut = 16;
  item.m_Reverse = 1;
  item.m_Mirror = 1;
  item.m_LeftHand = 2;
  item.m_RightHand = 3;
  item.m_LookAtPart = 4;
  item.m_MouthSize = 0.25f;
  item.m_BlendStyle = 0x35;
  item.m_FadeLinks[1].fadeType = 7;
  item.m_FadeLinks[1].fadeStart = 8;
  item.m_FadeLinkBases[0].fadeEnd = 9;
  // Text and event data exist just for their own kinds; on the other panels both pointers stay
  // null, and the comparison checks that too.
  if (kind == kKindText) {
    item.m_Text = std::make_unique<DragItemTextData>();
    item.m_Text->m_String = "caption";
    item.m_Text->m_DisplayLength = 90;
  }
  if (kind == kKindEvent) {
    item.m_Event = std::make_unique<DragItemEventData>();
    item.m_Event->m_Type = 4;
    // The sound record is optional, so it must be given a value before its path can be set.
    item.m_Event->m_Sound = EventSoundRecord{};
    item.m_Event->m_Sound->path = "se.wav";
  }
}

// Compares what must survive a move between rows. The row index is left out because the move has
// to change it; the caller checks it separately.
void ExpectSameFields(const DragItem& moved, const DragItem& before) {
  EXPECT_EQ(moved.m_Kind, before.m_Kind);
  EXPECT_EQ(moved.m_ContentId, before.m_ContentId);
  EXPECT_EQ(moved.m_Start, before.m_Start);
  EXPECT_EQ(moved.m_LengthAdjust, before.m_LengthAdjust);
  EXPECT_EQ(moved.m_SourceLength, before.m_SourceLength);
  EXPECT_EQ(moved.m_Tempo, before.m_Tempo);
  EXPECT_EQ(moved.m_BlendInSource, before.m_BlendInSource);
  EXPECT_EQ(moved.m_BlendOutSource, before.m_BlendOutSource);
  EXPECT_EQ(moved.m_Flags, before.m_Flags);
  EXPECT_EQ(moved.m_Speed, before.m_Speed);
  EXPECT_EQ(moved.m_Name, before.m_Name);
  EXPECT_EQ(moved.m_TrimIn, before.m_TrimIn);
  EXPECT_EQ(moved.m_TrimOut, before.m_TrimOut);
  EXPECT_EQ(moved.m_BlendIn, before.m_BlendIn);
  EXPECT_EQ(moved.m_BlendOut, before.m_BlendOut);
  EXPECT_EQ(moved.m_Reverse, before.m_Reverse);
  EXPECT_EQ(moved.m_Mirror, before.m_Mirror);
  EXPECT_EQ(moved.m_LeftHand, before.m_LeftHand);
  EXPECT_EQ(moved.m_RightHand, before.m_RightHand);
  EXPECT_EQ(moved.m_TrackIndex, before.m_TrackIndex);
  EXPECT_EQ(moved.m_FadeLinks[0], before.m_FadeLinks[0]);
  EXPECT_EQ(moved.m_FadeLinks[1], before.m_FadeLinks[1]);
  EXPECT_EQ(moved.m_FadeLinkBases[1], before.m_FadeLinkBases[1]);
  EXPECT_EQ(moved.m_FadeLinkBases[0], before.m_FadeLinkBases[0]);
  EXPECT_EQ(moved.m_LookAtPart, before.m_LookAtPart);
  EXPECT_EQ(moved.m_MouthSize, before.m_MouthSize);
  EXPECT_EQ(moved.m_BlendStyle, before.m_BlendStyle);
  // The data sits behind pointers, and the snapshot has its own copy, so presence is compared
  // first and then content. The check inside the if keeps a one-sided loss from ending in a null
  // dereference.
  EXPECT_EQ(moved.m_Text != nullptr, before.m_Text != nullptr);
  if (moved.m_Text && before.m_Text) {
    EXPECT_EQ(*moved.m_Text, *before.m_Text);
  }
  EXPECT_EQ(moved.m_Event != nullptr, before.m_Event != nullptr);
  if (moved.m_Event && before.m_Event) {
    EXPECT_EQ(*moved.m_Event, *before.m_Event);
  }
}

TEST_F(PanelTest, DeletingTheMiddleRowOfThreeMovesTheLastRowsItemsWholeWithItsFlags) {
  // The four panels whose rows can be added and deleted go through the same steps, as one may
  // handle its rows differently from the others.
  for (int panelIndex : {panel::kEffect, panel::kCamera, panel::kText, panel::kEvent}) {
    SCOPED_TRACE(panelIndex);
    TimelinePanel& p = *m_model.GetTimelinePanel(panelIndex);
    p.AddLine();
    p.AddLine();
    ASSERT_EQ(p.GetLineCount(), 3);
    Place(*p.GetLine(0), 1, 0);
    Place(*p.GetLine(1), 2, 0);
    const int kind = p.GetLine(2)->GetKind();
    std::vector<DragItem*> lastRow = {Place(*p.GetLine(2), 3, 100), Place(*p.GetLine(2), 4, 800)};
    // The snapshots are copies by value, taken before the deletion, because the items themselves
    // are the objects that will be moved.
    std::vector<DragItem> before;
    for (DragItem* item : lastRow) {
      FillEveryField(*item, kind);
      before.push_back(*item);
    }
    p.GetLine(2)->SetFavorite(true);
    p.GetLine(2)->SetDisabled(true);

    p.SetSelectedLine(1);
    // Deletes the selected row, here row 1. The two arguments are the point of a press that is
    // replayed afterwards, and a return of 0 means that the row was deleted.
    EXPECT_EQ(p.DeleteLine(0, 0), 0);

    EXPECT_EQ(p.GetLineCount(), 2);
    EXPECT_EQ(ContentIds(p, 0), std::vector<int>{1});
    ASSERT_EQ(p.GetItemCount(1), 2);
    for (int n = 0; n < 2; ++n) {
      // Pointer identity matters to whoever holds an item, such as a fade link's pTarget: a copy
      // in the new row would leave those pointers behind.
      EXPECT_EQ(p.GetItemAt(1, n), lastRow[static_cast<std::size_t>(n)]);  // the same object, moved
      EXPECT_EQ(p.GetItemAt(1, n)->m_RowIndex, 1);
      ExpectSameFields(*p.GetItemAt(1, n), before[static_cast<std::size_t>(n)]);
    }
    EXPECT_TRUE(p.GetLine(1)->IsFavorite());
    EXPECT_TRUE(p.GetLine(1)->IsDisabled());
    // The deleted row's items are copies at the front of the change list the caller records.
    const ChangeList changes = p.GetChangeList(1);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.front().owned);
    EXPECT_EQ(changes.front().item->m_ContentId, 2);
    // Index 2 is past the row count now, but its slot still exists and can be asked for. It has to
    // be hidden, or the old last row would stay on screen.
    EXPECT_FALSE(p.GetPlacement(2)->shown);

    // The camera deletion selects the row under the replayed press; the others none.
    EXPECT_EQ(p.GetSelectedLine(), panelIndex == panel::kCamera ? 0 : -1);

    // The vacated slot comes back empty and unmarked.
    p.AddLine();
    EXPECT_EQ(p.GetItemCount(2), 0);
    EXPECT_FALSE(p.GetLine(2)->IsFavorite());
    EXPECT_FALSE(p.GetLine(2)->IsDisabled());
    // DeleteLine left its copies in the change list for a caller to record. Nobody does so here,
    // so they are dropped before the next panel's turn.
    p.ResetAllChangeLists();
  }
}

TEST_F(PanelTest, DeletingACameraRowDropsTheLinksIntoItAndKeepsTheLinksToTheMovedItems) {
  CTimelineCamera& camera = m_model.Camera();
  camera.AddLine();
  camera.AddLine();
  DragItem* top = Place(*camera.GetLine(0), 1, 0);
  DragItem* middle = Place(*camera.GetLine(1), 2, 400);
  DragItem* bottom = Place(*camera.GetLine(2), 3, 800);
  // The fade type comes first, the target and its row in fifth and sixth place. The types 10, 2, 3
  // and 4 differ, so a mixed-up link can be recognised. Two links lead into the row to be deleted,
  // one leaves it, and the last one, from top to bottom, must survive.
  top->m_FadeLinks[1] = {10, 20, 20, 0, middle, 1, 0, 1};
  bottom->m_FadeLinks[0] = {2, 20, 20, 0, middle, 1, 0, 1};
  middle->m_FadeLinks[1] = {3, 20, 20, 0, bottom, 2, 0, 1};
  top->m_FadeLinks[0] = {4, 20, 20, 0, bottom, 2, 0, 1};

  camera.SetSelectedLine(1);
  EXPECT_EQ(camera.DeleteLine(0, 0), 0);

  // A link into the deleted row is cleared in both target and type, since its pointer would
  // otherwise name an item that is gone.
  EXPECT_EQ(top->m_FadeLinks[1].pTarget, nullptr);
  EXPECT_EQ(top->m_FadeLinks[1].fadeType, 0);
  ASSERT_EQ(camera.GetItemAt(1, 0), bottom);
  EXPECT_EQ(bottom->m_FadeLinks[0].pTarget, nullptr);  // its partner was deleted
  EXPECT_EQ(top->m_FadeLinks[0].pTarget, bottom);
  // Bottom moved from row 2 to row 1, so the link's row number follows while its pointer and its
  // type 4 stay.
  EXPECT_EQ(top->m_FadeLinks[0].targetRow, 1);
  EXPECT_EQ(top->m_FadeLinks[0].fadeType, 4);
  EXPECT_EQ(camera.GetLineCount(), 2);
  EXPECT_EQ(camera.GetSelectedLine(), 0);
}

TEST_F(PanelTest, InsertingAtRowZeroGivesTheFirstRowTwiceAndAFullPanelRefusesIt) {
  CTimelineEffect& effect = m_model.Effect();
  effect.AddLine();
  effect.AddLine();
  Place(*effect.GetLine(0), 1, 0);
  Place(*effect.GetLine(1), 2, 0);
  DragItem* c = Place(*effect.GetLine(2), 3, 0);
  effect.GetLine(0)->SetFavorite(true);

  // Rows 0, 1, 2 holding 1, 2, 3 become 1, 1, 2, 3. The content of row 0 is doubled, and the rest
  // shifts down by one.
  effect.InsertLine(0);
  ASSERT_EQ(effect.GetLineCount(), 4);
  EXPECT_EQ(ContentIds(effect, 0), std::vector<int>{1});
  EXPECT_EQ(ContentIds(effect, 1), std::vector<int>{1});
  EXPECT_EQ(ContentIds(effect, 2), std::vector<int>{2});
  // The last row's item is the same object one row further down, not a copy.
  EXPECT_EQ(effect.GetItemAt(3, 0), c);
  EXPECT_EQ(effect.GetItemAt(1, 0)->m_RowIndex, 1);
  // The favourite mark goes down with the row's content from 0 to 1.
  EXPECT_TRUE(effect.GetLine(1)->IsFavorite());

  // -1 adds an empty row at the end and moves nothing.
  effect.InsertLine(-1);
  ASSERT_EQ(effect.GetLineCount(), 5);
  EXPECT_TRUE(ContentIds(effect, 4).empty());
  EXPECT_EQ(effect.GetItemAt(3, 0), c);

  while (effect.GetLineCount() < 10) effect.AddLine();
  Place(*effect.GetLine(9), 9, 0);
  effect.AddLine();
  effect.InsertLine(0);
  EXPECT_EQ(effect.GetLineCount(), 10);
  EXPECT_EQ(ContentIds(effect, 9), std::vector<int>{9});
}

TEST_F(PanelTest, InsertingACameraRowMovesTheItemsDownWithTheLinksThatReachThem) {
  CTimelineCamera& camera = m_model.Camera();
  camera.AddLine();
  DragItem* top = Place(*camera.GetLine(0), 1, 0);
  DragItem* below = Place(*camera.GetLine(1), 2, 400);
  // Links run both ways across the place of insertion, so one has a target that moves and the
  // other a target that stays.
  top->m_FadeLinks[1] = {10, 20, 20, 0, below, 1, 0, 1};
  below->m_FadeLinks[0] = {2, 20, 20, 0, top, 0, 0, 1};

  camera.InsertLine(1);
  ASSERT_EQ(camera.GetLineCount(), 3);
  EXPECT_EQ(camera.GetItemAt(2, 0), below);
  EXPECT_EQ(top->m_FadeLinks[1].pTarget, below);
  // Below went from row 1 to row 2, so the link into it is renumbered. The link back to top keeps
  // row 0, because that row lies above the insertion.
  EXPECT_EQ(top->m_FadeLinks[1].targetRow, 2);
  EXPECT_EQ(below->m_FadeLinks[0].pTarget, top);
  EXPECT_EQ(below->m_FadeLinks[0].targetRow, 0);
  // The copy left on row 1 is the caller's to replace.
  ASSERT_NE(camera.GetItemAt(1, 0), nullptr);
  EXPECT_NE(camera.GetItemAt(1, 0), below);
  EXPECT_EQ(camera.GetItemAt(1, 0)->m_ContentId, 2);
}

TEST_F(PanelTest, AddingARowToTheShownPanelPlacesItOnThePitchAndFitsTheWindow) {
  // The window fits its height just for the panel it shows, so the text panel has to be the
  // current tab before the row is added.
  m_window.currentTab = panel::kText;
  CTimelineText& text = m_model.Text();
  text.AddLine();
  EXPECT_EQ(text.GetPlacement(1)->y, 47);
  EXPECT_TRUE(text.GetPlacement(1)->shown);
  // Each row adds 46 pixels: 181 for two rows here, against 135 for one row in the item box test
  // below.
  EXPECT_EQ(m_window.fitHeights, std::vector<int>{181});
  EXPECT_EQ(text.GetLine(1)->GetHistoryKey(), 51);
  // The overview follows without a call of its own: 13 rows and the new one make 14.
  EXPECT_EQ(m_model.AllPanel().GetLineCount(), 14);

  // A panel that is not shown fits nothing; one row: nothing to delete but the first.
  m_model.Effect().AddLine();
  EXPECT_EQ(m_window.fitHeights.size(), 1u);
  m_model.Event().DeleteLinesButFirst();
  EXPECT_EQ(m_model.Event().GetLineCount(), 1);
}

// RemoveLine serves undo, where the step already holds the items. Unlike DeleteLine it leaves no
// copies in the change list, replays no press and works on the row it is given instead of the
// selected one.
TEST_F(PanelTest, RemovingARowForUndoFreesItsChangeListAndKeepsTheSelection) {
  CTimelineEffect& effect = m_model.Effect();
  effect.AddLine();
  effect.AddLine();
  Place(*effect.GetLine(2), 3, 0);
  Place(*effect.GetLine(1), 2, 0);
  effect.SetSelectedLine(0);

  effect.RemoveLine(-1);  // the last row
  EXPECT_EQ(effect.GetLineCount(), 2);
  EXPECT_EQ(effect.GetSelectedLine(), 0);
  EXPECT_EQ(ContentIds(effect, 1), std::vector<int>{2});
  EXPECT_TRUE(effect.GetChangeList(2).empty());

  // Removing row 0 moves the items of the row below up, so content 2 is now found on row 0.
  effect.RemoveLine(0);
  EXPECT_EQ(effect.GetLineCount(), 1);
  EXPECT_EQ(ContentIds(effect, 0), std::vector<int>{2});
  EXPECT_TRUE(effect.GetChangeList(0).empty());
  effect.RemoveLine(5);  // no such row: nothing
  EXPECT_EQ(effect.GetLineCount(), 1);
}

// Keeps the calls in order, because the window has to get its new height before its children are
// laid out and its scroll range is worked out.
class RecordingItemBox : public ItemBoxWindowPort {
 public:
  void SetPanelHeight(int height) override { calls.push_back("height " + std::to_string(height)); }
  void LayoutChildren() override { calls.push_back("layout"); }
  void UpdateVScrollRange() override { calls.push_back("scroll range"); }
  void RedrawNow() override { calls.push_back("redraw"); }
  std::vector<std::string> calls;
};

TEST_F(PanelTest, TheItemBoxPanelSizesTheItemBoxWindowAndLeavesTheTimelineAlone) {
  RecordingItemBox window;
  // Built apart from the model, with no tab, scene or track port, which also shows that adding and
  // deleting rows here does not need them. The timeline window's port is passed so that the test
  // can see it stay unused.
  CTimelineItemBox box(m_time, m_project, {&m_history, &m_window, nullptr, nullptr, nullptr, &window});
  box.AddKindLine();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"height 181", "layout", "scroll range", "redraw"}));
  // Row keys count up from a base for each panel: 100 for the item box, so row 1 gets 101.
  EXPECT_EQ(box.GetLine(1)->GetHistoryKey(), 101);
  EXPECT_TRUE(m_window.fitHeights.empty());

  window.calls.clear();
  box.SetSelectedLine(1);
  EXPECT_EQ(box.DeleteLine(0, 0), 0);
  EXPECT_EQ(box.GetLineCount(), 1);
  EXPECT_EQ(box.GetSelectedLine(), 0);  // the replayed press at the top-left corner
  EXPECT_EQ(window.calls.front(), "height 135");
  // The last row stays, in every panel kind, and a character keeps its three.
  for (TimelinePanel* p : {static_cast<TimelinePanel*>(&box), m_model.GetTimelinePanel(panel::kCamera),
                           m_model.GetTimelinePanel(panel::kText), m_model.GetTimelinePanel(1)}) {
    p->SetSelectedLine(0);
    // A return of 1 means that the deletion was refused. Callers can tell it from the 0 of a
    // deletion that was carried out.
    EXPECT_EQ(p->DeleteLine(0, 0), 1);
    EXPECT_EQ(p->GetLineCount(), p == m_model.GetTimelinePanel(1) ? 3 : 1);
  }
}

// [SECTION] camera fades

class CameraFadeTest : public PanelTest {
 protected:
  // Sets up two camera rows with one fade between them. The partner runs from 0 to 240 and the
  // item starts at 200, so the two overlap. The link is stored on the later item alone and points
  // back to the partner.
  void SetUp() override {
    PutCamera(1, 240);
    m_camera.AddLine();
    m_partner = Place(*m_camera.GetLine(0), 1, 0);
    m_item = Place(*m_camera.GetLine(1), 2, 200);
    // A blackout fade from the partner into the item, 20 ticks after the
    // partner's end until 40 ticks after the item's start.
    m_item->m_FadeLinks[kFadeInLink] = {10, 20, 40, 0, m_partner, 0, 0, 1};
  }

  // The reference can be bound here because the base fixture, and the model in it, is fully built
  // before this class's members.
  CTimelineCamera& m_camera = m_model.Camera();
  DragItem* m_partner = nullptr;
  DragItem* m_item = nullptr;
};

TEST_F(CameraFadeTest, AnOverlappedFadeBecomesAZeroBandAndComesBackWithItsKind) {
  m_camera.Relayout(0, -1);
  ASSERT_EQ(m_camera.GetFadeRegions().size(), 1u);
  FadeRegion region = m_camera.GetFadeRegions()[0];
  // The band would run from 240 + 20 = 260 to 200 + 40 = 240. As the end lies before the start, it
  // is pulled up to 260, which leaves a band of zero length.
  EXPECT_EQ(region.start, 260);
  EXPECT_EQ(region.end, 260);
  EXPECT_EQ(region.active, 0);
  // Just the active flag is cleared. The type stays 10, which is what lets the fade come back once
  // the items are moved apart.
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].active, 0);
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].fadeType, 10);
  // Both rows of the fade go into a single track update, with one group for each key.
  ASSERT_EQ(m_tracks.calls.size(), 1u);
  EXPECT_EQ(m_tracks.calls[0].keys, (std::vector<int>{40, 41}));
  EXPECT_EQ(m_tracks.calls[0].groups, (std::vector<std::vector<int>>{{0}, {0}}));
  EXPECT_EQ(m_tracks.calls[0].operation, op_code::kItemChange);

  // Laying out again with nothing moved updates no track (a scroll or a zoom).
  m_camera.Relayout(40, -1);
  EXPECT_EQ(m_tracks.calls.size(), 1u);

  // Moving the item past the fade's start gives it room again.
  m_item->m_Start = 400;
  m_camera.Relayout(0, -1);
  region = m_camera.GetFadeRegions()[0];
  EXPECT_EQ(region.start, 260);
  EXPECT_EQ(region.end, 440);
  EXPECT_EQ(region.active, 1);
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].fadeType, 10);
  EXPECT_EQ(m_tracks.calls.size(), 2u);
  // The link belongs to the item on row 1, but the band touches both rows, so each gets its own
  // link points.
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(m_camera.GetLine(r)->GetLinkPoints().size(), 1u);
    EXPECT_EQ(m_camera.GetLine(r)->GetLinkPoints()[0].end, 440);
  }
}

TEST_F(CameraFadeTest, WhilePlayingTheLayoutLeavesTheTracksAndTheFlagForLater) {
  // During playback the flag must stay as it is along with the tracks. Layout updates tracks when
  // the flag changes, so a flag cleared now would leave the layout after playback with no change
  // to notice, and the tracks would stay out of date.
  m_tracks.playing = true;
  m_camera.Relayout(0, -1);
  EXPECT_TRUE(m_tracks.calls.empty());
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].active, 1);
  m_tracks.playing = false;
  m_camera.Relayout(0, -1);
  EXPECT_EQ(m_tracks.calls.size(), 1u);
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].active, 0);
}

TEST_F(CameraFadeTest, ALinkWithAZeroOffsetIsNotDrawnAndKeepsItsFlag) {
  // A zero offset takes the link out of the layout altogether: no band, no link points and no
  // change to the flag, unlike an overlapped fade, which keeps a region of zero length.
  m_item->m_FadeLinks[kFadeInLink].fadeStart = 0;
  m_camera.Relayout(0, -1);
  EXPECT_TRUE(m_camera.GetFadeRegions().empty());
  EXPECT_TRUE(m_camera.GetLine(1)->GetLinkPoints().empty());
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].active, 1);
}

TEST_F(CameraFadeTest, AFadeOffInsideTheBandClearsTheLinkAsOneStepAndAboveItDoesNothing) {
  m_item->m_Start = 400;  // band 260..440 ticks: panel x 2600..4400 at scale 1
  m_camera.Relayout(0, -1);

  // x 3000 is tick 300, inside the band, so y alone decides: 20 - 46 = -26 lies above the panel.
  m_camera.SetFadeDisablePos(3000, 20 - 46);
  m_camera.OnFadeOff();
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].pTarget, m_partner);
  // A miss keeps the link, yet OnFadeOff still records a change step and refreshes the window.
  // That is why the hit below is step 1 and two refreshes are expected at the end.
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, op_code::kItemChange);

  // y 60 lies in row 1, which spans 46 to 91, so this press hits the band.
  m_camera.SetFadeDisablePos(3000, 60);
  m_camera.OnFadeOff();
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].pTarget, nullptr);
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].fadeType, 0);
  ASSERT_EQ(m_history.steps.size(), 2u);
  const testing::RecordedStep& step = m_history.steps[1];
  // The step lists both ends of the link under their own rows, the partner under key 40 and the
  // item under 41, although the link was stored on the item alone.
  EXPECT_EQ(step.keys, (std::vector<int>{40, 41}));
  ASSERT_EQ(step.lists[0].size(), 1u);
  EXPECT_EQ(step.lists[0][0].pointer, m_partner);
  ASSERT_EQ(step.lists[1].size(), 1u);
  EXPECT_EQ(step.lists[1][0].pointer, m_item);
  EXPECT_EQ(m_window.calls, (std::vector<std::string>{"refresh", "refresh"}));
}

TEST_F(CameraFadeTest, TheAllRowsOverviewDrawsTheBandOnItsCameraRowsAndSwitchesItOffUndoably) {
  m_item->m_Start = 400;
  CTimelineAll& all = m_model.AllPanel();
  all.Relayout(0, -1);
  // Nine character rows, the effect row, then the two camera rows at 10 and 11.
  ASSERT_EQ(all.GetLine(10), m_camera.GetLine(0));
  ASSERT_EQ(all.GetLine(11), m_camera.GetLine(1));
  EXPECT_EQ(m_camera.GetLine(0)->GetLinkPoints().size(), 1u);
  EXPECT_EQ(m_camera.GetLine(1)->GetLinkPoints().size(), 1u);
  // The item remembers its row in the overview, 11, apart from its m_RowIndex in the camera panel.
  EXPECT_EQ(m_item->m_OverviewPos, 11);
  EXPECT_TRUE(m_tracks.calls.empty());  // the overview changes no flag and no track

  // 10 * 46 - 20 = 440 is in row 9, the effect row, so the same x misses the band.
  all.SetFadeDisablePos(3000, 10 * 46 - 20);  // one row above the band
  all.OnFadeOff();
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].pTarget, m_partner);

  // 11 * 46 + 10 = 516 is in row 11, the item's row. The overview's y counts all listed rows, not
  // the camera's own.
  all.SetFadeDisablePos(3000, 11 * 46 + 10);
  all.OnFadeOff();
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].pTarget, nullptr);
  ASSERT_EQ(m_history.steps.size(), 2u);
  const testing::RecordedStep& step = m_history.steps[1];
  EXPECT_EQ(step.opCode, op_code::kItemChange);
  // The step carries the camera rows' own keys, not overview positions, and its index is 1 because
  // the miss above recorded a step too.
  EXPECT_EQ(step.keys, (std::vector<int>{40, 41}));
  EXPECT_EQ(step.lists[1][0].pointer, m_item);
  EXPECT_EQ(m_window.calls.back(), "refresh");
}

TEST_F(CameraFadeTest, InTheFavouritesALinkFromAnUnlistedRowIsDrawnAndSwitchedOffOnTheItemsRow) {
  m_item->m_Start = 400;
  // Only the item's row is marked, so the partner's row has no place in this list and gets no link
  // points.
  m_camera.GetLine(1)->SetFavorite(true);
  CTimelineAll& favorites = m_model.FavoritePanel();
  favorites.Relayout(0, -1);
  ASSERT_EQ(favorites.GetLineCount(), 1);
  ASSERT_EQ(m_camera.GetLine(1)->GetLinkPoints().size(), 1u);
  EXPECT_TRUE(m_camera.GetLine(0)->GetLinkPoints().empty());

  // y 20 is row 0 of the favourites, which is row 1 of the camera panel.
  favorites.SetFadeDisablePos(3000, 20);
  favorites.OnFadeOff();
  EXPECT_EQ(m_item->m_FadeLinks[kFadeInLink].pTarget, nullptr);
  ASSERT_EQ(m_history.steps.size(), 1u);
  // The partner's row is not listed here but still goes into the step, so the undo data covers
  // both ends of the link.
  EXPECT_EQ(m_history.steps[0].lists[0][0].pointer, m_partner);
}

// [SECTION] undo steps

TEST_F(PanelTest, TheRecordersKeyEveryRowAndTheNeighbourStepListsLiveNeighboursBeforeTheMarker) {
  CTimelineEffect& effect = m_model.Effect();
  effect.AddLine();
  CCusCtrlTimeline& row = *effect.GetLine(1);
  DragItem* before = Place(row, 1, 0, 100);
  DragItem* selected = Place(row, 2, 200, 100);
  DragItem* after = Place(row, 3, 400, 100);
  selected->m_Selected = 1;

  // The two rows get different pending operations to show which one names the shared step. Row 1
  // is set first, so the result cannot come from the order of setting.
  row.SetPendingOperation(op_code::kItemChange);
  effect.GetLine(0)->SetPendingOperation(op_code::kItemMove);
  effect.AddToChangeList(1, selected);
  // A null item is stored as an entry without an item. It marks a boundary within the list.
  effect.AddToChangeList(1, nullptr);  // a marker
  effect.AddToChangeList(7, selected);  // no such row: nothing
  effect.CommitAllChangeLists();
  effect.RecordSelectedWithNeighbours();

  ASSERT_EQ(m_history.steps.size(), 2u);
  EXPECT_EQ(m_history.steps[0].keys, (std::vector<int>{30, 31}));
  EXPECT_EQ(m_history.steps[0].opCode, op_code::kItemMove);  // the first row's code
  ASSERT_EQ(m_history.steps[0].lists[1].size(), 2u);
  EXPECT_EQ(m_history.steps[0].lists[1][0].pointer, selected);
  EXPECT_FALSE(m_history.steps[0].lists[1][1].item.has_value());  // the marker
  // Committing empties the change lists, so the next step starts without leftovers.
  EXPECT_TRUE(effect.GetChangeList(1).empty());

  // Only the row with a selection: its neighbours, the marker, the selection.
  const testing::RecordedStep& step = m_history.steps[1];
  EXPECT_EQ(step.keys, std::vector<int>{31});
  EXPECT_EQ(step.opCode, op_code::kItemDelete);
  ASSERT_EQ(step.lists[0].size(), 4u);
  // The neighbours on either side come first, then the marker, then the selection, which makes 2 +
  // 1 + 1 = 4 entries. The neighbours are not owned: the step refers to the live items instead of
  // holding copies.
  EXPECT_EQ(step.lists[0][0].pointer, before);
  EXPECT_EQ(step.lists[0][1].pointer, after);
  EXPECT_FALSE(step.lists[0][0].owned);
  EXPECT_FALSE(step.lists[0][2].item.has_value());  // the marker
  EXPECT_EQ(step.lists[0][3].pointer, selected);
}

TEST_F(PanelTest, DeletingEventItemsPutsTheTabInInsertModeAndRebuildsTheScene) {
  Place(*m_model.Event().GetLine(0), 1, 0)->m_Selected = 1;
  m_model.Event().DeleteSelectedItems();
  EXPECT_EQ(m_model.Event().GetItemCount(0), 0);
  EXPECT_EQ(m_tabs.calls, std::vector<std::string>{"event mode 0 -1"});
  // The scene port shares the window's log, so this also fixes the order: the characters return to
  // their initial pose, the scene is rebuilt, and then the window is refreshed.
  EXPECT_EQ(m_window.calls, (std::vector<std::string>{"initial pose", "scene", "refresh"}));
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].keys, std::vector<int>{60});
}

// [SECTION] header pictures

TEST_F(PanelTest, RowsTakeTheirPanelsHeaderPicturesAndTheSelectedRowIsHighlighted) {
  EXPECT_EQ(m_model.Character(2).GetPlacement(1)->headerBitmapId, 330);

  CTimelineText& text = m_model.Text();
  text.AddLine();
  // SelectLine gives the chosen row another picture than the plain one, 492 against 481 for row 0,
  // and tells the text page which row to write to.
  text.SelectLine(1);
  EXPECT_EQ(text.GetPlacement(0)->headerBitmapId, 481);
  EXPECT_EQ(text.GetPlacement(1)->headerBitmapId, 492);
  EXPECT_EQ(m_tabs.calls, std::vector<std::string>{"text target 1"});
}

TEST_F(PanelTest, TheModelAnswersItsPanelsByIndex) {
  for (int index = 0; index <= 8; ++index) {
    ASSERT_NE(m_model.GetTimelinePanel(index), nullptr) << index;
    // Indices 7 and 8 do have panels, but those report 0 as their own index, so the lookup index
    // and GetPanelIndex cannot be swapped for one another.
    EXPECT_EQ(m_model.GetTimelinePanel(index)->GetPanelIndex(), index < 7 ? index : 0) << index;
  }
  // The indices have a gap: 9 has no panel, while 10 is the item box. Callers have to check for
  // null even below the highest index.
  EXPECT_EQ(m_model.GetTimelinePanel(9), nullptr);
  EXPECT_EQ(m_model.GetTimelinePanel(10), &m_model.ItemBoxPanel());
  EXPECT_EQ(m_model.GetTimelinePanel(-1), nullptr);
  EXPECT_EQ(m_model.GetTimelineLineCount(0), 3);
  EXPECT_EQ(m_model.GetTimelineLine(1, 2)->GetKind(), kKindLip);
  // The key is the panel index times ten plus the row: 1 * 10 + 2 = 12.
  EXPECT_EQ(m_model.GetTimelineLine(1, 2)->GetHistoryKey(), 12);
  EXPECT_EQ(m_model.GetTimelineLine(3, 1), nullptr);  // a spare row is not in use
  EXPECT_EQ(m_model.ItemBoxPanel().GetLineType(0, false), kKindItemBox);
}

}  // namespace
}  // namespace korvel::timeline
