#pragma once
namespace lv {
class BookObject;
class Object;
struct Vec3;
// The book of the release ritual, lying open-able on a lectern at its parent's origin,
// tilted toward the viewer: the cover, the two pages, a leaf that turns for each new page,
// and the two loose pages (with the instruction, the spoken words and the recording icon
// on the right one) that fly toward `flyTo` (a point in the parent's space: the fire).
// Children a test can reach: "Book/LoosePageRight/Sheet/Instructions", ".../Speech",
// ".../RecIcon".
BookObject* BuildBook(Object* parent, Vec3 flyTo);
}  // namespace lv
