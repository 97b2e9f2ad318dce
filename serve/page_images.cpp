/*
 * Keeps recent page images behind one lock; each put appends at the back, so the front is the
 * entry put longest ago.
 */
#include "serve/page_images.h"

#include <algorithm>

namespace serve {

void PageImages::put(const std::string& employee, const std::string& loan, std::vector<std::string> pages,
                     Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  // Dropping the same key first leaves one entry per loan and moves a renewed one to the back.
  std::erase_if(entries_, [&](const Entry& entry) {
    return (entry.employee == employee && entry.loan == loan) || now - entry.made > lifetime_;
  });
  // With no room allowed the vector is empty here, and erasing its `begin()` below would be
  // undefined.
  if (most_ == 0) return;
  if (entries_.size() >= most_) entries_.erase(entries_.begin());
  entries_.push_back({employee, loan, std::make_shared<const std::vector<std::string>>(std::move(pages)), now});
}

PageImages::Pages PageImages::find(const std::string& employee, const std::string& loan, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.employee == employee && entry.loan == loan && now - entry.made <= lifetime_) return entry.pages;
  }
  return nullptr;
}

}  // namespace serve
