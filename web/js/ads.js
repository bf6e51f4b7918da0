// The rewarded video as a local house ad: a small in-page card for a few seconds. Watching it to
// the end reports "finished"; closing it early reports "skipped".
const AD_SECONDS = 5;
export const AD_RESULT = { failed: 0, skipped: 1, finished: 2 };

export function showHouseAd(root, placement, report) {
  const card = document.createElement('div');
  card.id = 'house-ad';
  card.setAttribute('role', 'dialog');
  card.innerHTML = `
    <div class="ad-box">
      <div class="ad-tag">Ad</div>
      <div class="ad-title">Talvon Fighter II</div>
      <div class="ad-text">New wingmen, new bosses, the same fight. Coming soon.</div>
      <div class="ad-bar"><div class="ad-fill"></div></div>
      <button type="button" class="ad-skip">Skip</button>
    </div>`;
  root.appendChild(card);
  const fill = card.querySelector('.ad-fill');
  const started = performance.now();
  let done = false;
  const finish = (result) => {
    if (done) return;
    done = true;
    card.remove();
    report(result);
  };
  const tick = () => {
    if (done) return;
    const t = (performance.now() - started) / 1000;
    fill.style.width = `${Math.min(100, (t / AD_SECONDS) * 100)}%`;
    if (t >= AD_SECONDS) finish(AD_RESULT.finished);
    else requestAnimationFrame(tick);
  };
  // while hidden no frames run: the ad ends on time all the same
  const timer = setTimeout(() => finish(AD_RESULT.finished), AD_SECONDS * 1000 + 250);
  card.querySelector('.ad-skip').addEventListener('click', () => { clearTimeout(timer); finish(AD_RESULT.skipped); });
  for (const type of ['pointerdown', 'pointerup', 'pointermove']) card.addEventListener(type, (e) => e.stopPropagation());
  card.dataset.placement = placement;
  requestAnimationFrame(tick);
}
