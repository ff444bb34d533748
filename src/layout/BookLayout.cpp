#include "layout/BookLayout.h"

#include <string>

#include "experiences/BookObject.h"
#include "layout/Widgets.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "platform/media/SoundResources.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/render/Icons.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/PageBook.h"

namespace lv {

namespace {
constexpr float kScale = 0.001f;               // layout units per metre
constexpr float kPageW = 400, kPageH = 540;    // layout units
constexpr float kHalf = kPageW * kScale / 2;   // metres from the spine to a page's centre
constexpr float kTilt = 32;                    // degrees the book leans back from upright, as on a lectern

// A sheet of paper (or the cover) centred at `at`, facing the viewer (who looks along +z).
Object* Sheet(Object* parent, const std::string& name, Vec3 at, Color color, bool turnedOver = false) {
    Canvas* canvas = Ui::CreateCanvas(name, RenderMode::WorldSpace);
    Object* o = canvas->GetObject();
    o->SetParent(parent);
    Ui::RectOf(o)->SetSizeDelta({kPageW, kPageH});
    o->localPosition = at;
    o->localScale = {kScale, kScale, kScale};
    // The back of a leaf: turned half round within the leaf, so it faces the viewer once the
    // leaf has turned over.
    if (turnedOver) o->localRotation = Quat::Euler(0, 180, 0);
    Object* paper = Ui::Create("Paper", o);
    widgets::Place(paper);
    auto* image = paper->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = 6;
    image->shadowSize = 12;
    image->shadowAlpha = 0.3f;
    return o;
}

Text* Ink(Object* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
          FontStyle style = FontStyle::Regular) {
    Text* t = widgets::UnthemedLabel(parent, name, text, widgets::Style::Body, align);
    t->SetFontSize(size);
    t->SetFontStyle(style);
    t->color = PageBook::Ink;
    t->wrap = true;
    t->ellipsis = true;  // a phrase longer than the page is cut where the page ends
    return t;
}

// A loose page lying on the book at `at`; "Fly" on sends it spinning up and into `flyTo`.
Animator* LoosePage(Object* book, const std::string& name, Vec3 at, Vec3 flyTo, float spin) {
    Object* page = Object::Create(name, book);
    page->localPosition = at;
    Sheet(page, "Sheet", {0, 0, 0}, PageBook::Paper);
    auto* anim = page->AddComponent<Animator>();
    const Vec3 lift = at + Vec3{0, 0.12f, -0.25f};
    anim->AddClip(AnimationClip("Rest", 1, true)
                      .Move("", {{0, at}})
                      .Rotate("", {{0, {0, 0, 0}}})
                      .Scale("", {{0, {1, 1, 1}}})
                      .Show("Sheet", 0, true));
    anim->AddClip(AnimationClip("Fly", 3.2f)
                      .Move("", {{0, at}, {0.8f, lift}, {3, flyTo}})
                      .Rotate("", {{0, {0, 0, 0}}, {0.8f, {-30, spin * 0.3f, 10}}, {3, {-80, spin, 40}}})
                      .Scale("", {{0, {1, 1, 1}}, {0.8f, {0.9f, 0.9f, 0.9f}}, {3, {0.15f, 0.15f, 0.15f}}})
                      .Show("Sheet", 3, false));
    anim->AddTransition({.from = "Rest", .to = "Fly", .flag = "Fly", .flagValue = true});
    anim->AddTransition({.from = "Fly", .to = "Rest", .flag = "Fly", .flagValue = false});
    return anim;
}

SoundSourceComponent* PageSound(Object* page) {
    auto* sound = Object::Create("PageSound", page)->AddComponent<SoundSourceComponent>();
    sound->Source().SetClip(SoundResources::Load("SFX/Page Flutter"));
    return sound;
}
}  // namespace

BookObject* BuildBook(Object* parent, Vec3 flyTo) {
    Object* lectern = Object::Create("Lectern", parent);
    lectern->localRotation = Quat::Euler(kTilt, 0, 0);
    Object* root = Object::Create("Book", lectern);
    auto* pages = root->AddComponent<PageBook>();
    auto* book = root->AddComponent<BookObject>();
    book->bookController = Handle<PageBook>(pages);
    // Where the fire is, seen from the tilted book.
    const Vec3 target = lectern->localRotation.Inverse() * flyTo;

    Sheet(root, "LeftPage", {-kHalf, 0, 0.002f}, PageBook::Paper);
    Sheet(root, "RightPage", {kHalf, 0, 0.002f}, PageBook::Paper);
    // The fold between the pages.
    Canvas* spine = Ui::CreateCanvas("Spine", RenderMode::WorldSpace);
    spine->GetObject()->SetParent(root);
    Ui::RectOf(spine->GetObject())->SetSizeDelta({10, kPageH});
    spine->GetObject()->localPosition = {0, 0, 0.001f};
    spine->GetObject()->localScale = {kScale, kScale, kScale};
    Image* fold = Ui::Create("Fold", spine->GetObject())->AddComponent<Image>();
    widgets::Place(fold);
    fold->color = PageBook::Ink;
    fold->color.a = 0.25f;

    Animator* leftLoose = LoosePage(root, "LoosePageLeft", {-kHalf, 0, -0.002f}, target, 140);
    Animator* rightLoose = LoosePage(root, "LoosePageRight", {kHalf, 0, -0.002f}, target + Vec3{0.05f, 0, 0}, -160);
    book->pageAnimator = Handle<Animator>(leftLoose);
    book->pageAnimatorRight = Handle<Animator>(rightLoose);
    book->pageSound = Handle<SoundSourceComponent>(PageSound(leftLoose->GetObject()));
    book->pageSoundRight = Handle<SoundSourceComponent>(PageSound(rightLoose->GetObject()));
    // The title on the left-hand page, the instruction, the words and the icon on the right.
    book->bookTitle = Handle<Text>(Ink(leftLoose->GetObject()->Find("Sheet"), "Title", "Release", 44,
                                       TextAnchor::MiddleCenter, FontStyle::Italic));
    widgets::Place(book->bookTitle.Get(), {0, 0.4f}, {1, 0.6f}, {40, 0, -40, 0});
    Object* sheet = rightLoose->GetObject()->Find("Sheet");
    Text* instructions = Ink(sheet, "Instructions", "", 34, TextAnchor::UpperLeft, FontStyle::Italic);
    widgets::Place(instructions, {0, 1}, {1, 1}, {36, -130, -36, -36});
    Text* speech = Ink(sheet, "Speech", "", 44, TextAnchor::UpperCenter);
    widgets::Place(speech, {0, 0}, {1, 1}, {36, 90, -36, -150});
    Text* rec = widgets::IconGlyph(sheet, "RecIcon", Icon::Voice, 40);
    rec->color = PageBook::Leather;
    widgets::Place(rec, {0.5f, 0}, {0.5f, 0}, widgets::Centred({48, 48}, {0, 50}));
    book->instructionsText = Handle<Text>(instructions);
    book->speechText = Handle<Text>(speech);
    book->pageRecIcon = Handle<Object>(rec->GetObject());
    rec->GetObject()->SetActive(false);
    for (Animator* a : {leftLoose, rightLoose}) a->GetObject()->SetActive(false);

    // The leaf that turns for a new page, and the cover over the right page.
    Object* leaf = Object::Create("TurningLeaf", root);
    pages->_turningLeaf = {Handle<Object>(leaf), Handle<Object>(Sheet(leaf, "Front", {kHalf, 0, -0.004f}, PageBook::Paper)),
                           Handle<Object>(Sheet(leaf, "Back", {kHalf, 0, -0.004f}, PageBook::Paper, true))};
    Object* cover = Object::Create("Cover", root);
    Object* front = Sheet(cover, "Front", {kHalf, 0, -0.006f}, PageBook::Leather);
    Text* coverTitle = Ink(front, "Title", "Release", 44, TextAnchor::MiddleCenter, FontStyle::Italic);
    coverTitle->color = PageBook::Paper;
    widgets::Place(coverTitle, {0, 0.4f}, {1, 0.6f}, {30, 0, -30, 0});
    pages->_cover = {Handle<Object>(cover), Handle<Object>(front), Handle<Object>(Sheet(cover, "Back", {kHalf, 0, -0.006f}, PageBook::Leather, true))};
    return book;
}

}  // namespace lv
