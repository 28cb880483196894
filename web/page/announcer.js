// Announcements for screen readers that no control's own change carries: a rejected value.
const region = document.getElementById('Announcer');

export function announce(text) {
  // A new text node each time, so that the same announcement twice is spoken twice.
  region.textContent = '';
  region.append(document.createTextNode(text));
}
