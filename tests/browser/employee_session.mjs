// An employee's session: signs in, lists the loans it is shown, then asks by URL for another
// employee's loan page and its form. Returns what the browser saw.
import { runScenario, signIn } from './browser.mjs';

await runScenario(async (page, input) => {
  const seen = {};
  await signIn(page, input);
  seen.search_boxes = await page.locator('input[name=buscar]').count();
  seen.rows = await page.$$eval('table tr', (rows) => rows.slice(1).map((r) => r.innerText));
  seen.links = await page.$$eval('table a', (all) => all.map((a) => a.getAttribute('href')));

  const other = `${input.base}/prestamos/${input.other_employee}/${input.other_loan}`;
  const refused = await page.goto(other);
  seen.other_status = refused.status();
  seen.other_text = await page.innerText('body');
  // The form of that loan, asked for with the session's cookie, as a link would.
  const form = await page.request.get(`${other}/libranza.pdf`);
  seen.other_pdf_status = form.status();
  seen.other_pdf_head = (await form.body()).subarray(0, 8).toString('latin1');
  return seen;
});
