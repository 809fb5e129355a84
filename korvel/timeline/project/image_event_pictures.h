#pragma once
// The pictures of a loaded project's image events: the picture lists of the
// previous project are emptied (their textures released), and each image
// event with a path gets its texture, one picture source and one picture on
// screen, whose position in the list becomes the event's picture number.
#include "korvel/timeline/files/timeline_block.h"

namespace korvel::timeline {

// The first texture slot image events load into.
inline constexpr int kImageEventFirstTextureSlot = 65;

// Replaces korvel::PictureSources() and korvel::Pictures() with the pictures
// of the block's image events, in block order, and stores each event's new
// picture number. An event whose file is a video rather than a picture gets
// an event video (its number stored as the event's movie number, the
// previous project's videos cleared) whose frames its picture shows. A
// picture whose texture cannot be made gets slot -1 and its entries all the
// same.
void LoadImageEventPictures(TimelineBlock& block);

}  // namespace korvel::timeline
