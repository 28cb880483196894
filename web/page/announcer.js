// Announcements for screen readers that no control's own change carries: a rejected value.
// A live region speaks a change, not a repeat: the same words written again into one region are not
// spoken again. So, as PhET's announcer does, each announcement goes into the next of several
// regions in turn, and each region is emptied once its words have been spoken, so that two equal
// announcements in a row are spoken twice.
const CLEAR_AFTER_MS = 3000;

const regions = [...document.querySelectorAll('#Announcer > [role="status"]')];
const clearTimers = new Map();
let next = 0;

export function announce(text) {
  const region = regions[next];
  next = (next + 1) % regions.length;
  clearTimeout(clearTimers.get(region));
  region.textContent = text;
  clearTimers.set(
    region,
    setTimeout(() => {
      region.textContent = '';
    }, CLEAR_AFTER_MS),
  );
}
