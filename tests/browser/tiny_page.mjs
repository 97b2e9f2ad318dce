// The harness on a page of the test's own: opens it, reads its images, downloads its file and
// takes a screenshot.
import path from 'node:path';
import { download, images, runScenario } from './browser.mjs';

await runScenario(async (page, input) => {
  await page.goto(input.url);
  const seen = await images(page);
  const saved = await download(page, input.folder, 'hoja.csv', () => page.click('text=Descargar'));
  const screenshot = path.join(input.folder, 'pagina.png');
  await page.screenshot({ path: screenshot, fullPage: true });
  return { title: await page.title(), text: await page.innerText('body'), images: seen, download: saved, screenshot };
});
