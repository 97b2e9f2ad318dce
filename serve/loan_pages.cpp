/*
 * Builds the pages for signing in, listing loans, showing one loan and reporting a print, as
 * strings and without reading or storing anything. Each function puts its body together from data
 * the caller has already loaded, with html_text() around names, codes and messages, and hands it
 * to html_page() for the frame. Links go through loan_path(), so that the pages agree on a loan's
 * address.
 */
#include "serve/loan_pages.h"

#include "app/host/listing_numbers.h"
#include "app/host/schedule_grid.h"
#include "runtime/values/picture.h"
#include "serve/html_text.h"

namespace serve {
namespace {

// Signing out changes state, so it is a POST form that carries the session's CSRF token, not a
// plain link.
std::string signed_in_bar(const SignedIn& who) {
  return "<form method=\"post\" action=\"/salir\" style=\"float:right\">" + html_text(who.account.name) + " (" +
         html_text(accounts::role_name(who.account.role)) +
         ") <input type=\"hidden\" name=\"csrf\" value=\"" + html_text(who.csrf) +
         "\"><button type=\"submit\">Salir</button></form>\n";
}

std::string start_date(runtime::DayNumber day) {
  // Parsed on the first call and kept, since the loans list asks for one date per row.
  static const runtime::Picture picture = *runtime::Picture::parse("@d6.");
  // Zero or a negative day shows as an empty cell, not as a date.
  return day > 0 ? picture.format(static_cast<double>(day)) : "";
}

}  // namespace

// Each part is encoded on its own, so a slash inside a code does not add a segment: loan "P/7" of
// employee 1001 gives "/prestamos/1001/P%2F7".
std::string loan_path(std::string_view employee, std::string_view loan) {
  return "/prestamos/" + url_component(employee) + "/" + url_component(loan);
}

// An empty message leaves out the error line, as on a first visit. The user name is put back in
// its field for another try; the password is not.
std::string sign_in_page(std::string_view message, std::string_view user) {
  std::string body = "<h1>Formato de Libranza</h1>\n";
  if (!message.empty()) body += "<p class=\"error\">" + html_text(message) + "</p>\n";
  body +=
      "<form method=\"post\" action=\"/entrar\">\n"
      "<p><label>Usuario <input name=\"usuario\" autocomplete=\"username\" required value=\"" +
      html_text(user) +
      "\"></label></p>\n"
      "<p><label>Clave <input name=\"clave\" type=\"password\" autocomplete=\"current-password\" required></label></p>\n"
      "<p><button type=\"submit\">Entrar</button></p>\n</form>";
  return html_page("Entrar", body);
}

std::string loans_page(const SignedIn& who, std::string_view search, const std::vector<app::host::LoanLine>& lines) {
  std::string body = signed_in_bar(who) + "<h1>Préstamos</h1>\n";
  // The search box appears for this role alone; accounts of other roles get the list without it.
  // The page shows the lines it is given and filters nothing itself.
  if (who.account.role == accounts::Role::nomina) {
    body += "<form method=\"get\" action=\"/prestamos\"><label>Buscar por código o nombre del empleado "
            "<input name=\"buscar\" value=\"" +
            html_text(search) + "\"></label> <button type=\"submit\">Buscar</button></form>\n";
  }
  if (lines.empty()) {
    body += "<p>No hay préstamos que mostrar.</p>";
    return html_page("Préstamos", body);
  }
  body +=
      "<table>\n<tr><th>Empleado</th><th>Nombre</th><th>Préstamo</th><th>Clase</th><th class=\"n\">Valor</th>"
      "<th class=\"n\">Iniciación</th><th class=\"n\">Plazo</th><th class=\"n\">Cuota</th><th class=\"n\">Saldo</th>"
      "<th class=\"n\">Cuotas pendientes</th></tr>\n";
  for (const app::host::LoanLine& line : lines) {
    const app::host::LoanHeader& loan = line.header;
    body += "<tr><td>" + html_text(loan.employee) + "</td><td>" + html_text(loan.name) + "</td><td><a href=\"" +
            html_text(loan_path(loan.employee, loan.loan)) + "\">" + html_text(loan.loan) + "</a></td><td>" +
            html_text(loan.loan_class) + "</td><td class=\"n\">" + app::host::grouped_cents(loan.value) +
            "</td><td class=\"n\">" + start_date(loan.start) + "</td><td class=\"n\">" +
            std::to_string(loan.term_days) + "</td><td class=\"n\">" + app::host::grouped_cents(loan.installment) +
            "</td><td class=\"n\">" + app::host::grouped_cents(loan.outstanding) + "</td><td class=\"n\">" +
            (line.installments_left ? std::to_string(*line.installments_left) : std::string()) + "</td></tr>\n";
  }
  body += "</table>";
  return html_page("Préstamos", body);
}

// Lays the page out from top to bottom: header lines, warnings, schedule, totals, downloads, print
// form and page images. The texts of the schedule come ready from schedule_grid(); here they are
// just escaped and placed.
std::string loan_page(const SignedIn& who, const app::host::ScheduleView& view, size_t page_count,
                      const std::vector<std::string>& queues) {
  const app::host::ScheduleGrid grid = app::host::schedule_grid(view);
  // Escaped once here, so the links, the form and the images below join it as it is.
  const std::string path = html_text(loan_path(view.loan.employee, view.loan.loan));
  std::string body = signed_in_bar(who) + "<p><a href=\"/prestamos\">Préstamos</a></p>\n<h1>Préstamo " +
                     html_text(view.loan.loan) + "</h1>\n";
  for (const std::string& line : grid.header_lines) body += "<p>" + html_text(line) + "</p>\n";
  for (const std::string& warning : view.warnings) body += "<p class=\"aviso\">Aviso: " + html_text(warning) + "</p>\n";

  body += "<table id=\"cuotas\">\n<tr>";
  for (const app::host::ScheduleGridColumn& column : grid.columns) {
    // The class n aligns to the right in the style sheet of html_page(); the cells below choose it
    // by the same flag, so a heading lines up with its column.
    body += std::string(column.numeric ? "<th class=\"n\">" : "<th>") + html_text(column.title) + "</th>";
  }
  body += "</tr>\n";
  for (const std::vector<std::string>& row : grid.rows) {
    body += "<tr>";
    // Runs over the columns, not the cells of the row: a row of 3 cells under 5 columns gets 2
    // empty ones, and the table stays even.
    for (size_t i = 0; i < grid.columns.size(); ++i) {
      body += std::string(grid.columns[i].numeric ? "<td class=\"n\">" : "<td>") +
              (i < row.size() ? html_text(row[i]) : std::string()) + "</td>";
    }
    body += "</tr>\n";
  }
  body += "</table>\n<p id=\"valor-a-pagar\">Valor a Pagar : " + html_text(grid.amount_to_pay) +
          "</p>\n<p id=\"vlr-excento\">Vlr Excento : " + html_text(grid.exempt_value) + "</p>\n";

  body += "<p>Descargar: <a href=\"" + path + "/libranza.pdf\">libranza (PDF)</a> · <a href=\"" + path +
          "/TRMB.xlsx\">hoja de cálculo (TRMB.xlsx)</a> · <a href=\"" + path + "/cuotas.csv\">cuotas (CSV)</a></p>\n";
  // Hides the form from accounts that may not print. The form posts the CSRF token along with the
  // queue and the number of copies.
  if (accounts::may_print(who.account)) {
    body += "<form method=\"post\" action=\"" + path + "/imprimir\">\n<input type=\"hidden\" name=\"csrf\" value=\"" +
            html_text(who.csrf) + "\">\n<label>Cola <select name=\"cola\">";
    for (const std::string& queue : queues) body += "<option>" + html_text(queue) + "</option>";
    body +=
        "</select></label> <label>Copias <input name=\"copias\" type=\"number\" min=\"1\" max=\"999\" "
        "value=\"1\"></label> <button type=\"submit\">Imprimir</button>\n</form>\n";
  }
  body += "<h2>Páginas del formato</h2>\n";
  // Pages count from 1: with page_count 3 the images are 1.png, 2.png and 3.png, and with 0 only
  // the heading is left. The browser asks for each image in a request of its own.
  for (size_t page = 1; page <= page_count; ++page) {
    const std::string number = std::to_string(page);
    body += "<img class=\"pagina\" src=\"" + path + "/pagina/" + number + ".png\" alt=\"Página " + number + "\">\n";
  }
  // The loan's code goes in unescaped because html_page() escapes its title; doing it here too
  // would show &amp; in place of &.
  return html_page("Préstamo " + view.loan.loan, body);
}

// Serves both outcomes: printed chooses the heading and the title, and lines carries the details,
// one list item each. The link back is built from the same two codes as the loan's own page.
std::string print_outcome_page(const SignedIn& who, std::string_view employee, std::string_view loan, bool printed,
                               const std::vector<std::string>& lines) {
  std::string body = signed_in_bar(who) + "<p><a href=\"" + html_text(loan_path(employee, loan)) +
                     "\">Volver al préstamo</a></p>\n<h1>" +
                     (printed ? std::string("Formato enviado a imprimir") : std::string("No se pudo imprimir")) +
                     "</h1>\n<ul>\n";
  for (const std::string& line : lines) body += "<li>" + html_text(line) + "</li>\n";
  body += "</ul>";
  return html_page(printed ? "Impresión" : "Impresión fallida", body);
}

}  // namespace serve
