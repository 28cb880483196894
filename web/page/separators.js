// The regional separators: the browser's language stands in for the desktop's regional settings,
// and its languagechange event for the settings-change notification.
import { callCore } from './core.js';

// The decimal and group symbols of a language, read from a number with more than four integer
// digits: some languages (es-ES) write a group mark only from five digits on.
export function regionalSymbols(language) {
  try {
    const parts = new Intl.NumberFormat(language).formatToParts(12345678.5);
    const decimal = parts.find((part) => part.type === 'decimal');
    const group = parts.find((part) => part.type === 'group');
    return { readable: true, decimal: decimal ? decimal.value : '', group: group ? group.value : '' };
  } catch {
    return { readable: false, decimal: '', group: '' };
  }
}

function loadSeparators(core) {
  core.loadSeparators(regionalSymbols(navigator.language));
}

// Reads the symbols now and gives the call that loads them into the core later.
export function readSeparators() {
  const symbols = regionalSymbols(navigator.language);
  return (core) => core.loadSeparators(symbols);
}

export function followLanguage() {
  window.addEventListener('languagechange', () => callCore(loadSeparators));
}
