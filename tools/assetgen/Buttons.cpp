#include "tools/assetgen/Buttons.hpp"

#include <string>

#include "tools/assetgen/ButtonStyle.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// Round buttons are square pictures, `size` design units on a side: their hit box is the circle's.
struct RoundButton {
  const char* name;
  double size;
  Rgba colour;
  Symbol symbol;
  double symbolScale;
};

void round(AssetSet& set, const RoundButton& b) {
  Canvas canvas(b.size, b.size);
  drawRoundButton(canvas, b.colour, b.symbol, b.symbolScale);
  canvas.savePng(set, b.name);
}

// The symbol struck through, with a gap in the body's colour around the stroke.
Symbol crossedOut(Symbol symbol, Rgba body) {
  return [symbol, body](cairo_t* cr) {
    symbol(cr);
    cairo_pattern_t* ink = cairo_pattern_reference(cairo_get_source(cr));
    cairo_move_to(cr, -0.78, -0.78);
    cairo_line_to(cr, 0.78, 0.78);
    setColor(cr, body);
    cairo_set_line_width(cr, 0.36);
    cairo_stroke(cr);
    cairo_set_source(cr, ink);
    cairo_pattern_destroy(ink);
    symbols::slash(cr);
  };
}

Symbol speakerOff() {
  return [](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, -0.12, 0);
    symbols::speaker(cr);
    cairo_restore(cr);
    symbols::cross(cr);
  };
}

// A pill with a symbol on the left and a word on the right.
void labelledPill(AssetSet& set, const char* name, double designWidth, double designHeight, Rgba colour,
                  const Symbol& symbol, const std::string& word, Rgba textColour = Rgba{1, 1, 1, 1}) {
  Canvas canvas(designWidth, designHeight);
  drawPillBody(canvas, colour);
  double h = canvas.height(), w = canvas.width();
  double iconX = h * 0.62;
  paintSymbol(canvas, symbol, iconX, h * 0.47, h * 0.24, textColour);
  TextStyle style;
  style.size = h * 0.42;
  style.fill = textColour;
  style.shadow = hex(0x000000, textColour.r > 0.5 ? 0.4 : 0.0);
  style.shadowDy = h * 0.03;
  style.shadowBlur = h * 0.03;
  double left = iconX + h * 0.36, right = w - h * 0.42;
  style.size = fitSize(canvas.cr(), word, style.face, style.size, right - left);
  drawTextCentered(canvas, word, (left + right) / 2, h * 0.47, style);
  canvas.savePng(set, name);
}

// The mode switches of the level select: the chosen one gold with a tick, the other quiet.
void modeTab(AssetSet& set, const char* name, const Symbol& symbol, const std::string& word, bool selected) {
  Canvas canvas(200, 54);
  drawPillBody(canvas, selected ? kGold : hex(0x35507f));
  double h = canvas.height(), w = canvas.width();
  Rgba ink = selected ? hex(0x4a2a00) : hex(0xdfe7f5);
  paintSymbol(canvas, symbol, h * 0.6, h * 0.47, h * 0.22, ink);
  TextStyle style;
  style.fill = ink;
  style.shadow = hex(0x000000, selected ? 0.0 : 0.35);
  style.shadowDy = 1;
  style.shadowBlur = 1;
  double left = h * 0.92, right = w - h * 0.92;
  style.size = fitSize(canvas.cr(), word, style.face, h * 0.36, right - left);
  drawTextCentered(canvas, word, (left + right) / 2, h * 0.47, style);
  // A round mark at the right: ticked when chosen, an empty ring when not.
  double mx = w - h * 0.58, my = h * 0.47, mr = h * 0.2;
  cairo_t* cr = canvas.cr();
  circlePath(cr, mx, my, mr);
  if (selected) {
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, mx, my);
    cairo_scale(cr, mr * 0.75, mr * 0.75);
    setColor(cr, hex(0x2f9a4a));
    symbols::check(cr);
    cairo_restore(cr);
  } else {
    setColor(cr, withAlpha(ink, 0.8));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
  canvas.savePng(set, name);
}

}  // namespace

void addButtons(AssetSet& set) {
  // Heads-up display (they stand 80 apart).
  const double hud = 58;
  round(set, {"btn_shuffle.png", hud, kButtonPurple, symbols::shuffle, 0.56});
  round(set, {"btn_help.png", hud, kButtonTeal, symbols::question, 0.5});
  round(set, {"btn_hint.png", hud, kButtonOrange, symbols::bulb, 0.56});
  round(set, {"btn_menu.png", hud, kButtonBlue, symbols::levelGrid, 0.48});
  round(set, {"btn_paused.png", hud, kButtonBlue, symbols::pause, 0.48});

  // Title screen.
  labelledPill(set, "btn_play_title.png", 320, 120, kButtonGreen, symbols::play, "PLAY");
  round(set, {"btn_more.png", 108, kButtonPurple, symbols::dots, 0.55});
  round(set, {"btn_rate.png", 108, kButtonOrange, symbols::star, 0.58});
  // The "sound" pair switches the music (a note), the "music" pair the effects (a speaker).
  round(set, {"btn_sound_on.png", 108, kButtonTeal, symbols::note, 0.56});
  round(set, {"btn_sound_off.png", 108, kButtonGrey, crossedOut(symbols::note, kButtonGrey), 0.56});
  round(set, {"btn_music_on.png", 108, kButtonTeal, symbols::speakerWaves, 0.56});
  round(set, {"btn_music_off.png", 108, kButtonGrey, speakerOff(), 0.56});

  // Level select.
  round(set, {"btn_next.png", 80, kButtonBlue, symbols::arrowRight, 0.5});
  round(set, {"btn_back.png", 80, kButtonBlue, symbols::arrowLeft, 0.5});
  round(set, {"btn_home.png", 72, kButtonBlue, symbols::home, 0.5});
  modeTab(set, "btn_arcade.png", symbols::infinity, "Arcade", false);
  modeTab(set, "btn_arcade_sel.png", symbols::infinity, "Arcade", true);
  modeTab(set, "btn_timer.png", symbols::clock, "Timer", false);
  modeTab(set, "btn_timer_sel.png", symbols::clock, "Timer", true);

  // Popups.
  round(set, {"btn_resume.png", 104, kButtonGreen, symbols::play, 0.5});
  round(set, {"btn_retry.png", 104, kButtonOrange, symbols::retry, 0.52});
  round(set, {"btn_menu_Victory.png", 104, kButtonBlue, symbols::levelGrid, 0.46});
  round(set, {"btn_share.png", 104, kButtonPurple, symbols::share, 0.5});
  round(set, {"btn_close.png", 64, kButtonRed, symbols::close, 0.46});
  // Shown at 0.7 of their size.
  labelledPill(set, "btn_next_victory.png", 360, 150, kButtonGreen, symbols::arrowRight, "NEXT");
  labelledPill(set, "btn_video.png", 340, 130, kButtonPurple, symbols::film, "WATCH");
}

}  // namespace assetgen
