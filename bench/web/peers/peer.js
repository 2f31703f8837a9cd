// The peer pages of the side-by-side benchmark: a grid of buttons, each
// playing one of the library's cues the way a plain web page would, with
// howler.js (?engine=howler) or with HTMLAudioElement (?engine=media). Every
// third button plays its cue and then the next one, started from the first
// one's end event. window.peer reports when every sound is loaded and which
// plays were chained.

const engine = new URLSearchParams(location.search).get('engine') || 'howler';
const count = 24;
const peer = { engine, readyMs: null, drawnMs: null, chains: [], plays: 0 };
window.peer = peer;

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = resolve;
    s.onerror = () => reject(new Error(`${src} did not load`));
    document.head.append(s);
  });
}

// The start-call index the instrumented page gives the newest source.
const startIndex = () => (window.__bench ? window.__bench.starts.length - 1 : -1);

function howlerPlayers(cues) {
  let loaded = 0;
  return cues.map((cue) => {
    const howl = new window.Howl({
      src: [`library/${cue.file}`],
      preload: true,
      onload: () => { if (++loaded === cues.length) peer.readyMs = performance.now(); },
    });
    return {
      play(next) {
        howl.play();
        const from = startIndex();
        if (next) howl.once('end', () => {
          next.play();
          peer.chains.push({ from, to: startIndex(), fromMs: cue.durationMs });
        });
      },
    };
  });
}

function mediaPlayers(cues) {
  let loaded = 0;
  return cues.map((cue) => {
    const audio = new Audio(`library/${cue.file}`);
    audio.preload = 'auto';
    audio.addEventListener('canplaythrough', () => { if (++loaded === cues.length) peer.readyMs = performance.now(); },
      { once: true });
    return {
      play(next) {
        audio.currentTime = 0;
        audio.play().catch(() => {});
        if (next) audio.addEventListener('ended', () => next.play(), { once: true });
      },
    };
  });
}

async function start() {
  const manifest = await (await fetch('library/manifest.json')).json();
  const cues = manifest.sounds.filter((s) => !/Loop/.test(s.name)).slice(0, count);
  if (engine === 'howler') await loadScript('howler.min.js');
  const players = engine === 'howler' ? howlerPlayers(cues) : mediaPlayers(cues);
  const grid = document.getElementById('grid');
  cues.forEach((cue, i) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = `cue${i}`;
    b.textContent = cue.name.replace(/SoundClass$/, '');
    const chained = i % 3 === 2;
    if (chained) b.classList.add('chain');
    b.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      ++peer.plays;
      players[i].play(chained ? players[(i + 1) % players.length] : null);
    });
    grid.append(b);
  });
  requestAnimationFrame(() => { peer.drawnMs = performance.now(); });
}

start().catch((e) => console.error(e));
