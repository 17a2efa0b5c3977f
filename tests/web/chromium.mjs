// Where the machine's Chromium is: the first of its usual names on PATH, or '' for none.
import { execFileSync } from 'node:child_process';

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  return '';
}
