// Measurements taken inside a page.

// Frames per second over `seconds`: the program's own count (read by the
// expression `counter`, evaluated in the page) and the browser's animation
// frames over the same span, so that a loop paced by anything other than
// the display shows.
export async function framesPerSecond(page, counter, seconds = 3) {
  return page.evaluate(async (counterSource, ms) => {
    const read = new Function(`return (${counterSource});`);
    let animationFrames = 0;
    let watching = true;
    const tick = () => { if (watching) { ++animationFrames; requestAnimationFrame(tick); } };
    requestAnimationFrame(tick);
    const start = performance.now();
    const first = read();
    await new Promise((resolve) => setTimeout(resolve, ms));
    const last = read();
    const elapsed = (performance.now() - start) / 1000;
    watching = false;
    return { program: (last - first) / elapsed, browser: animationFrames / elapsed, seconds: elapsed };
  }, counter, seconds * 1000);
}

// The canvas's pixels back in 5-6-5, row after row (640 16-bit pixels per
// row, little-endian as in the program's memory), read in the same task as
// `extra` so that no frame is drawn in between. A 5-6-5 picture widened to
// 8 bits a channel by SDL comes back exactly.
export async function canvasAs565(page, extra) {
  const result = await page.evaluate((extraSource) => {
    const canvas = document.getElementById('canvas');
    const context = canvas.getContext('2d');
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Uint8Array(canvas.width * canvas.height * 2);
    for (let i = 0, o = 0; i < rgba.length; i += 4, o += 2) {
      const pixel = (rgba[i] >> 3) << 11 | (rgba[i + 1] >> 2) << 5 | rgba[i + 2] >> 3;
      out[o] = pixel & 0xff;
      out[o + 1] = pixel >> 8;
    }
    let binary = '';
    for (let i = 0; i < out.length; i += 0x8000) binary += String.fromCharCode(...out.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, pixels: btoa(binary),
      extra: new Function(`return (${extraSource});`)() };
  }, extra);
  return { ...result, pixels: new Uint8Array(Buffer.from(result.pixels, 'base64')) };
}
