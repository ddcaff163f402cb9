// SPDX-License-Identifier: GPL-3.0-or-later
// The page follows the event stream and sends the buttons' requests; the
// HTML it starts from already shows every line's state.
'use strict';

const lines = document.getElementById('lines');
// The page's texts in the program's language, from the server (index.html).
const texts = JSON.parse(document.getElementById('texts').textContent);

// texts[name] with %1, %2 ... replaced in one pass by args.
function text(name, ...args) {
  return texts[name].replace(/%([1-9])/g, (m, n) => (n <= args.length ? String(args[n - 1]) : m));
}
const live = document.getElementById('live');

function card(k) { return document.getElementById('d' + k); }

function showLine(d) {
  const li = card(d.line);
  if (!li) return;
  const on = d.state === 'ON';
  li.classList.toggle('on', on);
  li.classList.toggle('off', !on);
  li.querySelector('.state').textContent = text(on ? 'on' : 'off');
}

function showLearning(k, waiting) {
  const li = card(k);
  if (!li) return;
  li.classList.toggle('learning', waiting);
  li.querySelector('.learning').hidden = !waiting;
}

function showResult(k, text, bad) {
  const li = card(k);
  if (!li) return;
  const r = li.querySelector('.result');
  r.textContent = text;
  r.classList.toggle('bad', bad);
}

function showLearn(d) {
  showLearning(d.line, d.state === 'waiting');
  if (d.state === 'waiting') showResult(d.line, '', false);
  else if (d.state === 'learned')
    showResult(d.line, d.stored ? text('stored', d.code) : text('not-stored', d.code, d.text), !d.stored);
  else if (d.state !== 'none') showResult(d.line, d.text || text('cancelled'), true);
}

function showDevice(id, d) {
  const el = document.getElementById(id);
  if (!el) return;
  const dd = el.querySelector('dd');
  el.className = 'device ' + (d === null ? 'none' : d.ok ? 'ok' : 'bad');
  dd.textContent = d === null ? text('unused') : (d.device ? d.device + ' ' : '') + d.text;
}

function addMessage(text) {
  const ol = document.getElementById('messages');
  const li = document.createElement('li');
  li.textContent = text;
  ol.appendChild(li);
  while (ol.children.length > 20) ol.removeChild(ol.firstElementChild);
}

async function send(method, url, body) {
  const options = { method: method, headers: {} };
  if (body !== undefined) {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(body);
  }
  try {
    const r = await fetch(url, options);
    const d = await r.json().catch(() => ({}));
    if (r.status === 401) { location.reload(); return null; }
    return { ok: r.ok, data: d };
  } catch (e) {
    return { ok: false, data: { error: text('silent', e.message) } };
  }
}

lines.addEventListener('click', async (e) => {
  const b = e.target.closest('button');
  const li = e.target.closest('li.line');
  if (!b || !li) return;
  const k = li.dataset.line;
  if (b.dataset.state) {
    const r = await send('POST', '/api/lines/' + k, { state: b.dataset.state });
    if (r && r.ok) showLine(r.data);
    else if (r) showResult(k, r.data.error || text('error'), true);
  } else if ('learn' in b.dataset) {
    const r = await send('POST', '/api/lines/' + k + '/learn');
    if (r && r.ok) showLearn(r.data);
    else if (r) showResult(k, r.data.error || text('error'), true);
  } else if ('cancel' in b.dataset) {
    const r = await send('DELETE', '/api/lines/' + k + '/learn');
    if (r && !r.ok) showResult(k, r.data.error || text('error'), true);
  }
});

// The time of day as the messages give it, HH:MM:SS.
function now() {
  const d = new Date();
  return [d.getHours(), d.getMinutes(), d.getSeconds()]
      .map((n) => String(n).padStart(2, '0'))
      .join(':');
}

// Without the stream the page no longer knows the lines: their states go
// grey, no button asks anything, and the header says since when. When the
// stream is back the page is loaded again (the program may have restarted
// with other names, another token, or missed presses and messages).
let lostSince = null;
function showLost() {
  if (lostSince === null) lostSince = now();
  document.body.classList.add('lost');
  for (const b of lines.querySelectorAll('button')) b.disabled = true;
  live.textContent = text('lost', lostSince);
  live.classList.remove('on');
  live.classList.add('lost');
}

// A stream the server refused is not tried again by the browser: the page
// asks whether the program is there. Logged out (a restart with a token, a
// session ended): the login page; there: a new stream; away: later.
async function retry() {
  try {
    const r = await fetch('/api/status', { cache: 'no-store' });
    if (r.status === 401) {
      location.reload();
      return;
    }
    if (r.ok) {
      connect();
      return;
    }
  } catch (e) {
    // still away
  }
  setTimeout(retry, 3000);
}

function connect() {
  const es = new EventSource('/api/events');
  es.onopen = () => {
    if (lostSince !== null) {
      location.reload();
      return;
    }
    live.textContent = text('live');
    live.classList.add('on');
  };
  es.onerror = () => {
    showLost();
    if (es.readyState === EventSource.CLOSED) setTimeout(retry, 3000);
  };
  es.addEventListener('state', (e) => showLine(JSON.parse(e.data)));
  es.addEventListener('code', (e) => {
    const d = JSON.parse(e.data);
    // a named code (kanali.ini's [names]): its name, then the code
    document.getElementById('last-code').textContent =
        d.name === undefined ? d.code : d.name + ' (' + d.code + ')';
  });
  es.addEventListener('press', (e) => {
    const d = JSON.parse(e.data);
    if (d.press === 'long')
      document.getElementById('last-code').textContent = text('long-press', d.code);
  });
  es.addEventListener('learn', (e) => showLearn(JSON.parse(e.data)));
  es.addEventListener('message', (e) => addMessage(JSON.parse(e.data).text));
  es.addEventListener('status', (e) => {
    const d = JSON.parse(e.data);
    showDevice('receiver', d.receiver);
    showDevice('outputs', d.outputs);
    showDevice('broker', d.broker);
    showDevice('lircd', d.lircd);
  });
}
connect();
