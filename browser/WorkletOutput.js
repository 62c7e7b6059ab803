// The page side of browser/WorkletOutput.cpp (an emscripten JavaScript
// library): the AudioContext, the worklet node, the frames posted to it, and
// the clock of what has been heard, in frames. While the context runs with
// the node in place the worklet's reports move that clock; while the node is
// still loading, the buffers wait for it and the clock stands; when the page
// cannot sound (the worklet failed to load, or the browser keeps the context
// suspended, as one without an output device does) the buffers are dropped
// and the clock follows the wall clock, so the show keeps time in silence.
mergeInto(LibraryManager.library, {
  // Opens the output; 0 when the browser has no AudioWorklet here.
  yulemark_output_open: function (rate) {
    if (typeof AudioWorkletNode !== 'function' || !window.isSecureContext) return 0;
    var context;
    try {
      context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    } catch (error) {
      return 0;
    }
    if (!context.audioWorklet) {
      context.close();
      return 0;
    }
    var output = {
      context: context, node: null, failed: false, waiting: [],
      posted: 0, reported: 0, counted: 0, heard: 0, wall: performance.now()
    };
    Module['workletOutput'] = output;
    // Plays the queued buffers, silence when none is there, and reports the
    // frames played every eight render quanta (23 ms at 44.1 kHz).
    var processor = `
      class YulemarkOutput extends AudioWorkletProcessor {
        constructor() {
          super();
          this.queue = [];
          this.at = 0;
          this.played = 0;
          this.quanta = 0;
          this.port.onmessage = (event) => this.queue.push(event.data);
        }
        process(inputs, outputs) {
          const left = outputs[0][0], right = outputs[0][1];
          let filled = 0;
          while (filled < left.length && this.queue.length) {
            const [l, r] = this.queue[0];
            const n = Math.min(left.length - filled, l.length - this.at);
            left.set(l.subarray(this.at, this.at + n), filled);
            right.set(r.subarray(this.at, this.at + n), filled);
            filled += n;
            this.at += n;
            if (this.at === l.length) {
              this.queue.shift();
              this.at = 0;
            }
          }
          this.played += filled;
          if (++this.quanta % 8 === 0) this.port.postMessage(this.played);
          return true;
        }
      }
      registerProcessor('yulemark-output', YulemarkOutput);`;
    var url = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
    context.resume();
    context.audioWorklet.addModule(url).then(function () {
      output.node = new AudioWorkletNode(context, 'yulemark-output',
                                         { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      output.node.port.onmessage = function (event) {
        output.reported = event.data;
        Module['_yulemark_feed_audio']();
      };
      output.node.connect(context.destination);
      output.waiting.forEach(function (buffer) {
        output.node.port.postMessage(buffer, [buffer[0].buffer, buffer[1].buffer]);
      });
      output.waiting = [];
    }).catch(function (error) {
      console.warn('The music cannot play: ' + error);
      output.failed = true;
      output.waiting = [];
    });
    return 1;
  },

  // Frames posted but not yet heard, after moving the clock on.
  yulemark_output_queued: function () {
    var output = Module['workletOutput'];
    var now = performance.now();
    if (output.node && output.context.state === 'running')
      output.heard += output.reported - output.counted;
    else if (output.failed || output.node)
      output.heard += (now - output.wall) * output.context.sampleRate / 1000;
    output.counted = output.reported;
    output.wall = now;
    output.heard = Math.min(output.heard, output.posted);
    return output.posted - Math.floor(output.heard);
  },

  // 16-bit interleaved stereo to the worklet's two float channels, scaled as
  // SDL scales 16-bit samples to floats (by 1/32768).
  yulemark_output_post: function (samples, frames) {
    var output = Module['workletOutput'];
    output.posted += frames;
    var sounding = output.node && output.context.state === 'running';
    if (!sounding && (output.node || output.failed)) return;
    var left = new Float32Array(frames);
    var right = new Float32Array(frames);
    var at = samples >> 1;
    for (var i = 0; i < frames; ++i) {
      left[i] = HEAP16[at + 2 * i] / 32768;
      right[i] = HEAP16[at + 2 * i + 1] / 32768;
    }
    if (sounding) output.node.port.postMessage([left, right], [left.buffer, right.buffer]);
    else output.waiting.push([left, right]);
  }
});
