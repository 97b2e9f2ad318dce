/*
 * Finds GTK windows and widgets by name, runs callbacks later from the main loop and renders a
 * window to a PNG. when_shown and after return at once, and their actions run when something
 * iterates the default main context, such as a dialog's nested loop. when_shown polls through
 * find_window and after, while save_screenshot runs the loop itself until a frame is painted, so
 * other callbacks can run during that call.
 */
#include "testing/gtk_windows.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace voska_testing {

// The pointer is borrowed: the caller must not unref it, and it is good only while the window
// exists. Hidden windows of the same name are passed over.
GtkWidget* find_window(const std::string& name) {
  GListModel* toplevels = gtk_window_get_toplevels();
  guint count = g_list_model_get_n_items(toplevels);
  for (guint i = 0; i < count; ++i) {
    auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
    g_object_unref(window);  // the list keeps its own reference
    // GTK reports the type name for a widget that was given no name, so such a window matches
    // "GtkWindow".
    if (name == gtk_widget_get_name(window) && gtk_widget_get_visible(window)) return window;
  }
  return nullptr;
}

// Searches depth first and returns the first match, hidden widgets included. A null root gives
// nullptr, so the result of find_window can be passed in unchecked.
GtkWidget* find_widget(GtkWidget* root, const std::string& name) {
  if (root == nullptr) return nullptr;
  if (name == gtk_widget_get_name(root)) return root;
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = find_widget(child, name)) return found;
  }
  return nullptr;
}

namespace {

// Owns the function that after allocated. It is deleted here and the source removed, so the timer
// cannot fire again with a dangling pointer.
gboolean run_action(gpointer data) {
  auto* action = static_cast<std::function<void()>*>(data);
  (*action)();
  delete action;
  return G_SOURCE_REMOVE;
}

}  // namespace

void after(int milliseconds, std::function<void()> action) {
  g_timeout_add(static_cast<guint>(milliseconds), run_action, new std::function<void()>(std::move(action)));
}

void when_shown(const std::string& name, const std::function<void(GtkWidget*)>& action) {
  auto polls = std::make_shared<int>(0);
  auto mapped_polls = std::make_shared<int>(0);
  // The closure holds the pointer to itself so that it can schedule its next poll. Setting *poll
  // to nullptr breaks that cycle, which would otherwise leak. The running code is a copy made by
  // after, so clearing the original does not destroy it.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [name, action, polls, mapped_polls, poll]() {
    // Looked up afresh on each poll, as the window may not exist yet or may be gone since the last
    // one.
    GtkWidget* window = find_window(name);
    // A few polls after mapping, the window is laid out and drawn.
    if (window != nullptr && gtk_widget_get_mapped(window) && ++*mapped_polls >= 4) {
      action(window);
      *poll = nullptr;
    } else if (++*polls > 100) {
      // Reached on the 101st unsuccessful poll, about five seconds in. The action must be ready
      // for nullptr.
      action(nullptr);
      *poll = nullptr;
    } else {
      after(50, *poll);
    }
  };
  after(50, *poll);
}

namespace {

void on_after_paint(GdkFrameClock*, gpointer painted) { *static_cast<bool*>(painted) = true; }
gboolean on_give_up(gpointer timed_out) {
  *static_cast<bool*>(timed_out) = true;
  return G_SOURCE_REMOVE;
}

// Lets `window` lay itself out and paint what changed since its last frame.
void wait_for_frame(GtkWidget* window) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  // A window that is not realized has no frame clock, and no frame to wait for.
  if (clock == nullptr) return;
  bool painted = false;
  bool timed_out = false;
  gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(on_after_paint), &painted);
  // Bounds the wait to a second. The timer also wakes the blocking iteration below when no frame
  // comes.
  guint timer = g_timeout_add(1000, on_give_up, &timed_out);
  gtk_widget_queue_draw(window);
  while (!painted && !timed_out) g_main_context_iteration(nullptr, TRUE);
  // The handler points at a local flag, so it must go before this function returns.
  g_signal_handler_disconnect(clock, handler);
  // A timer that fired has already removed itself, and removing it again would make GLib complain.
  if (!timed_out) g_source_remove(timer);
}

}  // namespace

std::string save_screenshot(GtkWidget* window, const std::string& file) {
  wait_for_frame(window);
  const char* binary_dir = std::getenv("VOSKA_BINARY_DIR");
  std::filesystem::path dir = std::filesystem::path(binary_dir != nullptr ? binary_dir : ".") / "screenshots";
  std::error_code error;
  // A failure here does not throw; it shows up when the PNG cannot be saved.
  std::filesystem::create_directories(dir, error);
  std::string path = (dir / file).string();

  int width = gtk_widget_get_width(window);
  int height = gtk_widget_get_height(window);
  if (width <= 0 || height <= 0) return {};
  GdkPaintable* paintable = gtk_widget_paintable_new(window);
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable, snapshot, width, height);
  // This frees the snapshot too, and returns null when nothing was drawn.
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  g_object_unref(paintable);
  if (node == nullptr) return {};
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window));
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(width), static_cast<float>(height));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
  gsk_render_node_unref(node);
  bool saved = gdk_texture_save_to_png(texture, path.c_str());
  g_object_unref(texture);
  return saved ? path : std::string();
}

void click(GtkWidget* button) { g_signal_emit_by_name(button, "clicked"); }

}  // namespace voska_testing
