// Listens to what a page actually plays. installAudioTap(page) must run
// before the page loads: every node connected to an AudioContext's
// destination is also connected to an AudioWorklet that watches the
// samples on the audio rendering thread and reports:
//   sampleRate, frames (heard since the first sound), peak, rms,
//   crossings (upward zero crossings of the first channel),
//   longestSilenceMs and gaps (runs of silence longer than gapMs, with where
//   they started), silence being every channel below threshold, and
//   envelope: the RMS of both channels over each envelopeMs from the first
//   sound on (the first 2000 windows), and head: the first headFrames
//   samples from the first sound on, left and right interleaved, to find
//   where in a known mix the tap began listening.

// Runs in the page (serialised by puppeteer), so it must be self-contained.
function tapInPage(gapMs, threshold, envelopeMs, headFrames) {
  const processorSource = `
    class YulemarkTap extends AudioWorkletProcessor {
      constructor() {
        super();
        this.gapFrames = Math.round(${gapMs} * sampleRate / 1000);
        this.started = false;
        this.frames = 0;
        this.silentRun = 0;
        this.longestSilence = 0;
        this.gaps = [];
        this.crossings = 0;
        this.last = 0;
        this.sumSquares = 0;
        this.peak = 0;
        this.windowFrames = Math.round(${envelopeMs} * sampleRate / 1000);
        this.windowSquares = 0;
        this.windowFilled = 0;
        this.envelope = [];
        this.head = [];
        this.port.onmessage = () => this.port.postMessage({
          sampleRate, frames: this.frames, peak: this.peak,
          rms: this.frames ? Math.sqrt(this.sumSquares / this.frames) : 0,
          crossings: this.crossings,
          envelope: this.envelope,
          head: this.head,
          longestSilenceMs: this.longestSilence * 1000 / sampleRate,
          gaps: this.gaps.map((g) => ({ atMs: g.at * 1000 / sampleRate, ms: g.length * 1000 / sampleRate })),
        });
      }
      process(inputs) {
        const input = inputs[0];
        if (!input || input.length === 0) return true;
        const left = input[0], right = input[1] || input[0];
        for (let i = 0; i < left.length; ++i) {
          const level = Math.max(Math.abs(left[i]), Math.abs(right[i]));
          if (!this.started) {
            if (level < ${threshold}) continue;
            this.started = true;
          }
          if (level < ${threshold}) {
            if (++this.silentRun > this.longestSilence) this.longestSilence = this.silentRun;
            if (this.silentRun === this.gapFrames + 1 && this.gaps.length < 1000)
              this.gaps.push({ at: this.frames - this.silentRun + 1, length: 0 });
            if (this.silentRun > this.gapFrames && this.gaps.length)
              this.gaps[this.gaps.length - 1].length = this.silentRun;
          } else {
            this.silentRun = 0;
          }
          if (this.last < 0 && left[i] >= 0) ++this.crossings;
          this.last = left[i];
          this.sumSquares += left[i] * left[i];
          if (level > this.peak) this.peak = level;
          if (this.head.length < 2 * ${headFrames}) this.head.push(left[i], right[i]);
          this.windowSquares += left[i] * left[i] + right[i] * right[i];
          if (++this.windowFilled === this.windowFrames) {
            if (this.envelope.length < 2000) this.envelope.push(Math.sqrt(this.windowSquares / (2 * this.windowFrames)));
            this.windowSquares = 0;
            this.windowFilled = 0;
          }
          ++this.frames;
        }
        return true;
      }
    }
    registerProcessor('yulemark-tap', YulemarkTap);`;
  const moduleUrl = URL.createObjectURL(new Blob([processorSource], { type: 'text/javascript' }));
  const taps = [];
  const ready = new Map();
  const connect = AudioNode.prototype.connect;

  function attach(source, context) {
    if (!ready.has(context)) ready.set(context, context.audioWorklet.addModule(moduleUrl));
    ready.get(context).then(() => {
      const tap = new AudioWorkletNode(context, 'yulemark-tap', { numberOfOutputs: 1, outputChannelCount: [2] });
      connect.call(source, tap);
      connect.call(tap, context.destination);   // silent; keeps the tap pulled
      taps.push(tap);
    });
  }

  AudioNode.prototype.connect = function (destination, ...rest) {
    const result = connect.call(this, destination, ...rest);
    if (destination instanceof AudioDestinationNode) attach(this, destination.context);
    return result;
  };

  window.__yulemarkAudioTap = {
    count: () => taps.length,
    report: () => Promise.all(taps.map((tap) => new Promise((resolve) => {
      tap.port.onmessage = (event) => resolve(event.data);
      tap.port.postMessage('report');
    }))),
  };
}

export async function installAudioTap(page, { gapMs = 10, threshold = 1e-4, envelopeMs = 50, headFrames = 0 } = {}) {
  await page.evaluateOnNewDocument(tapInPage, gapMs, threshold, envelopeMs, headFrames);
}

// One report per tapped source (usually one).
export async function audioReport(page) {
  return page.evaluate(() => window.__yulemarkAudioTap.report());
}

export async function tappedSources(page) {
  return page.evaluate(() => window.__yulemarkAudioTap.count());
}
