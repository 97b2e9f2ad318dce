// The service's pages (HTML bodies in Spanish, whole pages by html_page): the sign-in, the
// loans list, a loan's page and the outcome of a print. Every stored or typed text is escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/host/loan_listing.h"
#include "app/host/schedule_view.h"
#include "serve/accounts/account.h"

namespace serve {

// Who is signed in, for the bar of every page: the account and the CSRF token its forms carry.
struct SignedIn {
  const accounts::Account& account;
  const std::string& csrf;
};

std::string sign_in_page(std::string_view message, std::string_view user);

std::string loans_page(const SignedIn& who, std::string_view search, const std::vector<app::host::LoanLine>& lines);

// The loan's header, its schedule as the form shows it (with totals, "Valor a Pagar", "Vlr
// Excento" and the warnings), its `page_count` page images, the download links and, for an
// account that may print, the print form over `queues`.
std::string loan_page(const SignedIn& who, const app::host::ScheduleView& view, size_t page_count,
                      const std::vector<std::string>& queues);

// What a print came to: the job sent, or why not.
std::string print_outcome_page(const SignedIn& who, std::string_view employee, std::string_view loan, bool printed,
                               const std::vector<std::string>& lines);

// The path of a loan's page, its segments encoded: "/prestamos/1001/P-2024-001".
std::string loan_path(std::string_view employee, std::string_view loan);

}  // namespace serve
