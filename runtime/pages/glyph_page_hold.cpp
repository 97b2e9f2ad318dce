#include "runtime/pages/glyph_page_hold.h"

#include <cairo.h>
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace runtime::pages {
namespace {

// What the holding thread and the first caller share; never freed, as the thread never ends.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false;
};

Hold& hold() {
  static auto* const kHold = new Hold;
  return *kHold;
}

// cairo calls this with the font's lookup under way (the font locked, a glyph page of the
// process's cache taken): it says so and never returns.
cairo_status_t hold_lookup(cairo_scaled_font_t*, unsigned long, cairo_t*, cairo_text_extents_t*) {
  Hold& h = hold();
  std::unique_lock lock(h.mutex);
  h.holding = true;
  h.changed.notify_all();
  for (;;) h.changed.wait(lock);
}

void look_up_for_ever() {
  // Signals go to the other threads: this one only waits.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_render_glyph_func(face, hold_lookup);
  cairo_matrix_t size;
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  const cairo_glyph_t glyph{0, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
}

}  // namespace

void hold_glyph_pages() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::thread(look_up_for_ever).detach();
    Hold& h = hold();
    std::unique_lock lock(h.mutex);
    h.changed.wait(lock, [&] { return h.holding; });
  });
}

}  // namespace runtime::pages
