#pragma once
// The side panel's property pages as the timeline window's tab selection
// reaches them: which page is shown and the request to show another. The
// side panel implements it; by default no page is shown and a request does
// nothing.

namespace korvel::timeline {

class PropertyPagePort {
 public:
  virtual ~PropertyPagePort() = default;
  // The page shown (0 dance, 1 face, 2 lip, 3 effect, 4 camera, 5 text,
  // 6 event, ...), -1 when none.
  virtual int ShownPage() const { return -1; }
  virtual void ShowPage(int page) { (void)page; }
};

}  // namespace korvel::timeline
