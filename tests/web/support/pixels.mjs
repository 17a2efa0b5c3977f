// Colours read back from screenshots of the page, and the colours the asset generator paints.
import assert from 'node:assert/strict';

// The colour at window pixel (x, y) of a screenshot, read back through a canvas in the page.
export async function pixelsAt(page, points) {
  const png = await page.screenshot();
  return page.evaluate(async ({ data, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { data: png.toString('base64'), points });
}

// Mean colour of a rectangle of the page, read back from a screenshot.
export async function meanColour(page, [left, top, width, height]) {
  const png = await page.screenshot({ clip: { x: left, y: top, width, height } });
  return page.evaluate(async (data) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < pixels.length; i += 4) for (let c = 0; c < 3; ++c) sum[c] += pixels[i + c];
    return sum.map((v) => Math.round(v / (pixels.length / 4)));
  }, png.toString('base64'));
}

// The median colour of the 5 x 5 pixels around each point (x, y) of a PNG screenshot, so that a
// falling snowflake or a star over the point does not change it.
export async function mediansAt(page, png, points) {
  return page.evaluate(async ({ data, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => {
      const pixels = context.getImageData(Math.round(x) - 2, Math.round(y) - 2, 5, 5).data;
      return [0, 1, 2].map((c) => {
        const values = [];
        for (let i = c; i < pixels.length; i += 4) values.push(pixels[i]);
        return values.sort((a, b) => a - b)[12];
      });
    });
  }, { data: png.toString('base64'), points });
}

// Checks named points of a screenshot against the colours the asset generator paints there. A
// check with several points passes when one of them matches: snowflakes fall over the sky.
export async function checkColours(page, png, expected) {
  const pointsOf = (check) => (typeof check.at[0] === 'number' ? [check.at] : check.at);
  const seen = await mediansAt(page, png, expected.flatMap(pointsOf));
  for (const check of expected) {
    const { what, colour, tolerance } = check;
    const colours = seen.splice(0, pointsOf(check).length);
    const offs = colours.map((c) => Math.max(...c.map((v, i) => Math.abs(v - colour[i]))));
    assert.ok(Math.min(...offs) <= tolerance, `${what} at ${JSON.stringify(pointsOf(check).map((p) => p.map(Math.round)))
      } is ${JSON.stringify(colours)}, not ${colour.map(Math.round)} within ${tolerance}`);
  }
}

export const hex = (value) => [(value >> 16) & 255, (value >> 8) & 255, value & 255];

// Colours of the generated pictures.
export const kNightTop = hex(0x0b1433);

export const kButtonGreen = hex(0x33b05a);

export const kPanelTop = hex(0x24386b);

export const kPanelBottom = hex(0x131f42);

export const kSnowHill = hex(0xeaf1ff);

// The dimming picture under every popup: this colour at this opacity.
export const kOverlay = { colour: [0.02 * 255, 0.03 * 255, 0.06 * 255], alpha: 0.62 };
