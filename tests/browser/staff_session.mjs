// A payroll clerk's session: signs in, searches for an employee, opens a loan, waits for its
// page images, takes a picture of the schedule's totals, downloads the form and the sheet,
// prints the form on a queue and signs out. Returns what the browser saw at each step.
import path from 'node:path';
import { download, images, runScenario, signIn } from './browser.mjs';

await runScenario(async (page, input) => {
  const seen = {};
  await signIn(page, input);

  await page.fill('input[name=buscar]', input.search);
  await Promise.all([page.waitForURL('**/prestamos?buscar=*'), page.click('button:has-text("Buscar")')]);
  seen.search_url = page.url();
  seen.found = await page.$$eval('table tr', (rows) => rows.slice(1).map((r) => r.innerText));

  await Promise.all([page.waitForURL(`**/prestamos/${input.employee}/${input.loan}`),
    page.click(`a:text-is("${input.loan}")`)]);
  seen.images = await images(page);
  seen.heading = await page.innerText('h1');
  const totals = page.locator('#cuotas tr').last();
  seen.totals_row = await totals.innerText();
  seen.amount_to_pay = await page.innerText('#valor-a-pagar');
  seen.exempt_value = await page.innerText('#vlr-excento');
  seen.totals_picture = path.join(input.folder, 'totales.png');
  await totals.screenshot({ path: seen.totals_picture });
  seen.amount_picture = path.join(input.folder, 'valor-a-pagar.png');
  await page.locator('#valor-a-pagar').screenshot({ path: seen.amount_picture });

  seen.pdf = await download(page, input.folder, 'libranza.pdf', () => page.click('a:has-text("libranza (PDF)")'));
  seen.xlsx = await download(page, input.folder, 'TRMB.xlsx', () => page.click('a:has-text("TRMB.xlsx")'));

  seen.queues = await page.$$eval('select[name=cola] option', (all) => all.map((o) => o.textContent));
  await page.selectOption('select[name=cola]', input.queue);
  await page.fill('input[name=copias]', '1');
  await Promise.all([page.waitForURL('**/imprimir'), page.click('button:has-text("Imprimir")')]);
  seen.print_heading = await page.innerText('h1');
  seen.print_lines = await page.$$eval('li', (all) => all.map((li) => li.innerText));

  await Promise.all([page.waitForURL('**/entrar'), page.click('button:has-text("Salir")')]);
  // Signed out, the loans are behind the sign-in page again.
  await page.goto(`${input.base}/prestamos`);
  seen.after_sign_out = page.url();
  return seen;
});
