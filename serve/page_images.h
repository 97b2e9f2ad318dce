// PageImages: the page images of the loans whose page was just shown, kept a short while, so
// that the images a loan's page shows are made by one run of the form, not one run each.
//
// Keyed by employee and loan; an entry lasts `lifetime` and the cache holds at most `entries`,
// the oldest dropped first. It holds no right: the service looks it up only for a request whose
// account may see the loan, after checking. Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace serve {

class PageImages {
 public:
  using Clock = std::chrono::steady_clock;
  using Pages = std::shared_ptr<const std::vector<std::string>>;  // each page's PNG

  PageImages(std::chrono::seconds lifetime, size_t entries) : lifetime_(lifetime), most_(entries) {}

  void put(const std::string& employee, const std::string& loan, std::vector<std::string> pages, Clock::time_point now);
  // The pages kept for the loan, or null when none are (or they are too old).
  Pages find(const std::string& employee, const std::string& loan, Clock::time_point now);

 private:
  struct Entry {
    std::string employee;
    std::string loan;
    Pages pages;
    Clock::time_point made;
  };
  const std::chrono::seconds lifetime_;
  const size_t most_;
  std::mutex mutex_;
  std::vector<Entry> entries_;  // oldest first
};

}  // namespace serve
