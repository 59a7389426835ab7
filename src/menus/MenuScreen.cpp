/*
 * Runs the menu scene by reading the stored Model, bringing the panels and labels into line with
 * it, and writing the player's choices back. created() first restores the garage view, control
 * scheme and name, then picks the entry path from the count of menu starts, and last shows the
 * coins, music and sound. After that the work is done by the button methods named in operations(),
 * while update() watches the back key. The setting buttons store a new value and then update the
 * widgets, and the garage methods share selectedIndex, the vehicle on show.
 */
#include "menus/MenuScreen.h"

#include <iterator>
#include <string>

#include "data/Coins.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "data/Rules.h"
#include "platform/engine/Engine.h"

namespace dl {

namespace {
// A label that was not set is skipped, so callers need no null check of their own.
void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

constexpr int kVehicles = Garage::kBikes;
constexpr int kNameLimit = 24;  // code points

// Both texts go to the BuyPrice label: priceText while the vehicle is merely on show, refusalText
// after a failed purchase.
struct Vehicle {
    std::int32_t price;
    const char* priceText;
    const char* refusalText;
};
// Indexed by selectedIndex. The amounts in the texts are literals, so a change to
// rules::kBikePrices must be repeated here. If kVehicles grew without a new row, the compiler
// would fill the gap with price 0 and null texts, which setText cannot take.
constexpr Vehicle kGarage[kVehicles] = {
    {0, "", ""},
    {rules::kBikePrices[1], "Buy in 25,000 coins", "Not Enough Coins! Buy in 25,000 coins"},
    {rules::kBikePrices[2], "Buy in 50,000 coins", "Not Enough Coins! Buy in 50,000 coins"},
    {rules::kBikePrices[3], "Buy in 75,000 coins", "Not Enough Coins! Buy in 75,000 coins"},
    {rules::kBikePrices[4], "Buy in 100,000 coins", "Not Enough Coins! Buy in 100,000 coins"},
};

// Guards selectedIndex before it is used as an index into kGarage and the paging tables.
bool isVehicle(int i) { return i >= 0 && i < kVehicles; }
bool isQualityLevel(int q) { return q >= 0 && q < Engine::kQualityLevels; }
constexpr const char* kQualityNames[] = {"Too Low", "Low", "Medium", "High", "Ultra"};
// Without a name for each engine level, applyQuality would read past the table; a mismatch stops
// the build instead.
static_assert(std::size(kQualityNames) == Engine::kQualityLevels);
}  // namespace

// --- set-up, at every start of the menu scene ---

void MenuScreen::created() {
    engine().setTimeScale(1.f);
    QuadFunction();
    QuadChanger();
    const Model& m = Model::of(engine());
    ControlerNumber(m.settings.controls());
    // Cleaned again for display only; the stored name is not rewritten here.
    setText(playerNameSet, cleanTypedText(m.settings.playerName(), kNameLimit));
    // firstStart() stores 1 and secondStart() stores 2, so the third start and those after it take
    // the default branch.
    switch (m.progress.menuStarts()) {
        case 0: firstStart(); break;
        case 1: secondStart(); break;
        default: openEntryPanel(); break;
    }
    showCoins();
    showMusic(m.settings.musicOn());
    showSound(m.settings.soundMuted());
}

// The walkthrough: settings and language first, the pointers, medium
// quality, and the three privacy consent popups.
void MenuScreen::firstStart() {
    Model::of(engine()).progress.setMenuStarts(1);
    setActive(MenuScr, false);
    setActive(SettingScr, true);
    setActive(LanguageScr, true);
    for (GameObject* o : {handLang, hand1, hand3, hand4, hand5, level1hand, level2hand, level3hand})
        setActive(o, true);
    startWithQuality(2);
    for (GameObject* o : {COPPA_Popup, GDPR_Popup, CCPA_Popup}) setActive(o, true);
}

void MenuScreen::secondStart() {
    Model& m = Model::of(engine());
    const int quality = m.settings.quality();
    // A stored number that names no level leaves the engine, the label and the slider as they are.
    if (isQualityLevel(quality)) startWithQuality(quality);
    m.progress.setMenuStarts(2);
    for (GameObject* o : {handLang, hand1, hand2, hand3, hand4, hand5, level1hand, level2hand, level3hand})
        setActive(o, false);
    openEntryPanel();
}

// The end screen may have asked for the level select screen; it asks once.
void MenuScreen::openEntryPanel() {
    RaceOutcome& outcome = RaceOutcome::of(engine());
    const bool levelSelect = outcome.levelSelectNext;
    setActive(MenuScr, !levelSelect);
    setActive(LevelScr, levelSelect);
    // Cleared once read, or the next start of the menu would open on the level select screen
    // again.
    outcome.levelSelectNext = false;
}

void MenuScreen::update() {
    if (engine().keyHeld(keycode::Escape)) setActive(QuitScr, true);
}

// --- settings ---

void MenuScreen::MusicBtn() {
    Settings& settings = Model::of(engine()).settings;
    const bool on = settings.musicOn();
    settings.setMusicOn(!on);
    showMusic(!on);
}

// The stored flag means muted, the reverse of the music flag, so the new value goes to showSound()
// as "muted" and not as "on".
void MenuScreen::SoundBtn() {
    Settings& settings = Model::of(engine()).settings;
    const bool muted = settings.soundMuted();
    settings.setSoundMuted(!muted);
    showSound(!muted);
}

void MenuScreen::showMusic(bool on) {
    setActive(MusicOFF, !on);
    setActive(MusicON, on);
    // Music is switched through the active state of its source's object, sound through the
    // engine's listener.
    if (backgrndMusic) backgrndMusic->gameObject().setActive(on);
}

void MenuScreen::showSound(bool muted) {
    setActive(SoundOFF, muted);
    setActive(SoundON, !muted);
    engine().setListenerPaused(muted);
}

// A slider value that names no quality level changes nothing.
void MenuScreen::GraphicBtn() {
    if (!QualitySlider) return;
    // The fraction is dropped before the range check, so 2.9 counts as level 2, "Medium".
    const int q = truncateToInt32(QualitySlider->value());
    if (isQualityLevel(q)) applyQuality(q);
}

// Puts level `q` in effect, stores it, and names it beside the slider.
void MenuScreen::applyQuality(int q) {
    engine().setQuality(q);
    Model::of(engine()).settings.setQuality(q);
    // `q` is not checked here: callers must pass a valid level, as GraphicBtn() and secondStart()
    // do by testing it and firstStart() by passing 2.
    setText(QualityTxt, kQualityNames[q]);
}

// At the start of the menu the slider still shows the scene's default: it
// is moved to the level put in effect, without counting as a move.
void MenuScreen::startWithQuality(int q) {
    applyQuality(q);
    if (QualitySlider) QualitySlider->setValueWithoutNotify(static_cast<float>(q));
}

// Stores the typed name cleaned: at most 24 characters of valid UTF-8, no control codes.
void MenuScreen::PlayerName() {
    if (!playerNametxt) return;
    const std::string name = cleanTypedText(playerNametxt->text, kNameLimit);
    Settings& settings = Model::of(engine()).settings;
    settings.setPlayerName(name);
    log().info("Player String :  " + settings.playerName());
    // The field takes the cleaned text too, so the player sees what was kept of the typing.
    playerNametxt->text = name;
    setText(playerNameSet, settings.playerName());
}

// Schemes 0 to 3, one mark each; any other number selects nothing.
void MenuScreen::ControlerNumber(int i) {
    if (i < 0 || i > 3) return;
    // All marks go off before one goes on, so at most one shows. With fewer than four marks in the
    // list, a scheme without a mark is still stored.
    for (GameObject* mark : ContBtnON) setActive(mark, false);
    Model::of(engine()).settings.setControls(i);
    if (static_cast<std::size_t>(i) < ContBtnON.size()) setActive(ContBtnON[static_cast<std::size_t>(i)], true);
}

void MenuScreen::showCoins() { setText(CoinsTxt, std::to_string(Model::of(engine()).wallet.balance())); }

// --- garage ---

void MenuScreen::NextQuad() {
    // Entry i is the vehicle after i, and 4 wraps round to 0. A new vehicle needs an entry here
    // and in previous[], since a missing one would silently be 0.
    static const int next[kVehicles] = {1, 2, 3, 4, 0};
    if (isVehicle(selectedIndex)) selectedIndex = next[selectedIndex];
    QuadFunction();
    QuadChanger();
}

void MenuScreen::PreviousQuad() {
    static const int previous[kVehicles] = {4, 0, 1, 2, 3};
    if (isVehicle(selectedIndex)) selectedIndex = previous[selectedIndex];
    QuadFunction();
    QuadChanger();
}

// An owned vehicle offers the select button, any other its price.
void MenuScreen::QuadFunction() {
    if (!isVehicle(selectedIndex)) return;
    const Vehicle& v = kGarage[selectedIndex];
    const bool owned = Model::of(engine()).garage.owns(selectedIndex);
    showSelectButton(owned);
    // This also replaces a refusal left by QuadPurchaser(): paging on from vehicle 2 to an unowned
    // 3 puts "Buy in 75,000 coins" in its place.
    if (!owned) setText(BuyPrice, v.priceText);
}

// Each list is walked to its own length, so a short one is never overrun; a vehicle without an
// entry just has nothing shown.
void MenuScreen::QuadChanger() {
    if (!isVehicle(selectedIndex)) return;
    const auto shown = static_cast<std::size_t>(selectedIndex);
    for (std::size_t k = 0; k < Quads.size(); ++k) setActive(Quads[k], k == shown);
    for (std::size_t k = 0; k < QuadSpecs.size(); ++k) setActive(QuadSpecs[k], k == shown);
}

// Buys the vehicle on show when the balance covers its price; otherwise the
// buy button says why.
void MenuScreen::QuadPurchaser() {
    // Vehicle 0 is not for sale, so it is turned away together with indices outside the garage,
    // and only the balance is refreshed.
    if (selectedIndex < 1 || selectedIndex >= kVehicles) {
        showCoins();
        return;
    }
    const Vehicle& v = kGarage[selectedIndex];
    Model& m = Model::of(engine());
    // The ownership is handed to spend() along with the price, so a refused payment takes the
    // other branch with nothing marked as owned here.
    if (m.wallet.spend(v.price, m.garage.owning(selectedIndex))) {
        showSelectButton(true);
    } else {
        showSelectButton(false);
        setText(BuyPrice, v.refusalText);
    }
    showCoins();
}

void MenuScreen::showSelectButton(bool owned) {
    setActive(SelectBtn, owned);
    setActive(BuyBtn, !owned);
}

// Only a vehicle of the garage is stored; the race places it.
void MenuScreen::SelectBrn() {
    // Buying does not select: QuadPurchaser() only brings up the select button, and this call
    // stores the choice.
    if (isVehicle(selectedIndex)) Model::of(engine()).garage.select(selectedIndex);
}

Operations MenuScreen::operations() const {
    // QuadFunction and QuadChanger are listed as well as called from created() and the paging
    // buttons, so each has to work when run alone.
    static const Operation table[] = {
        op<&MenuScreen::MusicBtn>("MusicBtn"),
        op<&MenuScreen::SoundBtn>("SoundBtn"),
        op<&MenuScreen::GraphicBtn>("GraphicBtn"),
        op<&MenuScreen::PlayerName>("PlayerName"),
        op<&MenuScreen::ControlerNumber>("ControlerNumber"),
        op<&MenuScreen::NextQuad>("NextQuad"),
        op<&MenuScreen::PreviousQuad>("PreviousQuad"),
        op<&MenuScreen::QuadFunction>("QuadFunction"),
        op<&MenuScreen::QuadChanger>("QuadChanger"),
        op<&MenuScreen::QuadPurchaser>("QuadPurchaser"),
        op<&MenuScreen::SelectBrn>("SelectBrn"),
    };
    return table;
}

void MenuScreen::fields(Fields& f) {
    f("CoinsTxt", CoinsTxt);
    f("MusicON", MusicON);
    f("MusicOFF", MusicOFF);
    f("SoundON", SoundON);
    f("SoundOFF", SoundOFF);
    f("ContBtnON", ContBtnON);
    f("MenuScr", MenuScr);
    f("LevelScr", LevelScr);
    f("SettingScr", SettingScr);
    f("QuitScr", QuitScr);
    f("LanguageScr", LanguageScr);
    f("hand1", hand1);
    f("hand2", hand2);
    f("hand3", hand3);
    f("hand4", hand4);
    f("hand5", hand5);
    f("handLang", handLang);
    f("level1hand", level1hand);
    f("level2hand", level2hand);
    f("level3hand", level3hand);
    f("backgrndMusic", backgrndMusic);
    f("playerNametxt", playerNametxt);
    f("playerNameSet", playerNameSet);
    f("COPPA_Popup", COPPA_Popup);
    f("GDPR_Popup", GDPR_Popup);
    f("CCPA_Popup", CCPA_Popup);
    f("QualityTxt", QualityTxt);
    f("QualitySlider", QualitySlider);
    // Listed among the fields, so it may start at a value other than 0; the garage methods
    // therefore check its range on each call.
    f("selectedIndex", selectedIndex);
    f("SelectBtn", SelectBtn);
    f("BuyBtn", BuyBtn);
    f("BuyPrice", BuyPrice);
    f("Quads", Quads);
    f("QuadSpecs", QuadSpecs);
}

}  // namespace dl
