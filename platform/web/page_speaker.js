// The speaker on WebAudio: the program's tones queued back to back on the audio clock, in
// the voice the program describes (its level, ramps and filter coefficients come from the
// program; none is written here), through a master gain that the page's sound control
// turns off. A tone returns while the end of it is still queued (as much as the program
// says), so a script that runs a little late still queues the next tone in time; finish()
// waits for the rest. A hidden page cuts its tone and suspends the audio.
'use strict';

vorlanePage.speaker = (() => {
  const probe = window.vorlane;
  // WebAudio renders in blocks of this many frames; the clock moves a block at a time.
  const kRenderBlockFrames = 128;
  // Suspended after this long without tones, so a waiting game keeps no audio running.
  const kIdleSuspendMs = 1000;
  const kWakeAllowanceMs = 250;
  // The probe keeps the latest tones only, so a long session does not grow the page.
  const kProbeTones = 1000;

  let shape = null;  // the program's voice: sample rate, level, ramp, filter coefficients, lead
  let audio = null;
  let voice = null;
  let master = null;
  let soundOn = true;
  let queuedEnd = 0;  // audio time at which the last queued tone ends
  let fadeAt = -1;    // audio time of the fade-out after the last sounding tone
  let suspendTimer = 0;
  let cuts = 0;       // counts the cuts of the queue (the page hidden, the sound turned off)

  function setVoice(sampleRate, level, rampSeconds, highPassA, lowPassB, stallSeconds, aheadSeconds) {
    shape = { sampleRate, level, rampSeconds, highPassA, lowPassB, stallMs: stallSeconds * 1000, aheadSeconds };
  }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function record(tone) {
    probe.tones.push(tone);
    probe.toneCount++;
    if (probe.tones.length > kProbeTones) probe.tones.splice(0, probe.tones.length - kProbeTones);
  }

  // Browsers let a page sound only once the player has touched it: the first key or touch.
  function start() {
    if (audio || !shape) return;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    try {
      audio = new AudioContextType({ sampleRate: shape.sampleRate });
    } catch (e) {
      audio = null;
      return;
    }
    master = new GainNode(audio, { gain: soundOn ? 1 : 0 });
    master.connect(audio.destination);
    probe.sampleRate = audio.sampleRate;
    scheduleSuspend(0);
  }

  // The program's voice: the wave's level and ramps, a one-pole high-pass and two one-pole
  // low-passes, with the coefficients the program computed for this sample rate.
  function buildVoice() {
    const oscillator = new OscillatorNode(audio, { type: 'square', frequency: 440 });
    const gain = new GainNode(audio, { gain: 0 });
    const level = new GainNode(audio, { gain: shape.level });
    const a = shape.highPassA;
    const b = shape.lowPassB;
    const highPass = new IIRFilterNode(audio, { feedforward: [a, -a], feedback: [1, -a] });
    const lowPass = () => new IIRFilterNode(audio, { feedforward: [b], feedback: [1, b - 1] });
    oscillator.connect(gain).connect(level).connect(highPass).connect(lowPass()).connect(lowPass()).connect(master);
    oscillator.start();
    voice = { oscillator, gain };
  }

  // How far ahead of the audio clock a tone after a silence is placed: the clock stands at
  // what the output last took and moves a whole callback (baseLatency) at a time, so a tone
  // placed closer than the next callback or two may find the output already past it. The
  // lead is the output's latency as the browser reports it, two callbacks when it reports
  // none yet (just after a resume), and at least one render block.
  const firstToneLead = () => Math.max(kRenderBlockFrames / audio.sampleRate, audio.outputLatency || 0,
    2 * (audio.baseLatency || 0));

  // The audio clock stands still while suspended and leaps once the output runs again;
  // tones are placed on it only after that.
  async function wakeAudio() {
    const stood = audio.currentTime;
    await audio.resume();
    const giveUpAt = performance.now() + kWakeAllowanceMs;
    while (audio.currentTime === stood && performance.now() < giveUpAt) await sleep(2);
  }

  function scheduleSuspend(endsInMs) {
    clearTimeout(suspendTimer);
    suspendTimer = setTimeout(() => {
      suspendTimer = 0;
      if (audio.state === 'running') audio.suspend();
    }, endsInMs + kIdleSuspendMs);
  }

  // Silences what is queued at once: the wave stops and the next tone starts afresh.
  function cut() {
    cuts++;
    if (voice) {
      const gain = voice.gain.gain;
      gain.cancelScheduledValues(0);
      gain.setValueAtTime(0, audio.currentTime);
    }
    queuedEnd = 0;
    fadeAt = -1;
  }

  // Plays hz (0: a rest) for seconds and resolves while at most the program's lead of it is
  // still to sound. Tones that
  // follow each other are queued back to back on the audio clock; between two sounding
  // tones the wave runs on at the new pitch, and it fades only into a rest or a pause.
  // Without audio (not yet allowed, sound off, the page hidden) a tone keeps its length in
  // silence, as on a desktop without a sound device.
  async function playTone(hz, seconds) {
    if (!audio || audio.state === 'closed' || !soundOn || document.hidden) {
      record({ hz, seconds, start: null, audible: false });
      await sleep(seconds * 1000);
      return;
    }
    if (!voice) buildVoice();
    const audible = hz > 0 && hz < audio.sampleRate / 2;
    if (audio.state === 'suspended') await wakeAudio();
    const now = audio.currentTime;
    // Back to back after a queued tone; after a silence a little ahead of the clock, so the
    // tone is never placed where the output has already gone (the wait absorbs the lead).
    const first = queuedEnd < now + kRenderBlockFrames / audio.sampleRate;
    const start = first ? now + firstToneLead() : queuedEnd;
    const end = start + seconds;
    const gain = voice.gain.gain;
    const following = !first && fadeAt === start;
    if (following) gain.cancelScheduledValues(start);
    if (audible) {
      voice.oscillator.frequency.setValueAtTime(hz, start);
      if (!following) {
        gain.setValueAtTime(0, start);
        gain.linearRampToValueAtTime(1, start + shape.rampSeconds);
      }
      gain.setValueAtTime(1, end);
      gain.linearRampToValueAtTime(0, end + shape.rampSeconds);
      fadeAt = end;
    } else {
      if (following) {
        gain.setValueAtTime(1, start);
        gain.linearRampToValueAtTime(0, start + shape.rampSeconds);
      }
      fadeAt = -1;
    }
    queuedEnd = end;
    const tone = { hz, seconds, start, audible, first, clock: now };
    record(tone);
    // Where the clock stands once this task is over: the first tone must still be ahead.
    if (first) setTimeout(() => { tone.clockAfter = audio.currentTime; }, 0);
    scheduleSuspend((end - now) * 1000);
    const cutsBefore = cuts;
    const returnAt = performance.now() + (end - shape.aheadSeconds - now) * 1000;
    const giveUpAt = returnAt + shape.stallMs;
    for (;;) {
      // A cut tone's remaining time passes in silence.
      if (cuts !== cutsBefore) {
        await sleep(Math.max(0, returnAt - performance.now()));
        return;
      }
      const remaining = end - shape.aheadSeconds - audio.currentTime;
      if (remaining <= 0 || performance.now() >= giveUpAt) break;
      await sleep(Math.max(1, remaining * 1000));
    }
  }

  // Resolves once the tones queued have sounded, so that a pause or a wait for a key starts
  // after them; at once when nothing sounds, and as soon as the queue is cut.
  async function finish() {
    if (!audio || audio.state !== 'running' || queuedEnd <= audio.currentTime) return;
    const cutsBefore = cuts;
    const giveUpAt = performance.now() + (queuedEnd - audio.currentTime) * 1000 + shape.stallMs;
    for (;;) {
      const remaining = queuedEnd - audio.currentTime;
      if (cuts !== cutsBefore || remaining <= 0 || performance.now() >= giveUpAt) return;
      await sleep(Math.max(1, remaining * 1000));
    }
  }

  function setSoundOn(on) {
    soundOn = on;
    if (!audio) return;
    master.gain.setValueAtTime(on ? 1 : 0, audio.currentTime);
    if (!on) cut();
  }

  // A hidden page sounds nothing and keeps no timer: the tone under way is cut and the
  // audio suspended until the next tone after the page shows again.
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden || !audio) return;
    cut();
    clearTimeout(suspendTimer);
    suspendTimer = 0;
    if (audio.state === 'running') audio.suspend();
  });

  return { setVoice, playTone, finish, start, setSoundOn, state: () => (audio ? audio.state : 'none') };
})();

vorlanePage.setVoice = vorlanePage.speaker.setVoice;
vorlanePage.playTone = vorlanePage.speaker.playTone;
vorlanePage.finishSound = vorlanePage.speaker.finish;
