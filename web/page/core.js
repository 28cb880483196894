// The calculator core, as WebAssembly: it decides everything the window shows. The window takes
// keys before the core has started; what needs the core waits until then and runs in order. The
// core's script is loaded only when the window already takes keys.

let module = null;
const waiting = [];
const onFirstWait = [];

// Runs call(core) now, or once the core has started. The first call that must wait tells the
// listeners, so that the keys typed after it wait too.
export function callCore(call) {
  if (module) {
    call(operations);
    return;
  }
  if (waiting.length === 0) for (const listener of onFirstWait) listener();
  waiting.push(call);
}

export function whenCoreWaits(listener) {
  onFirstWait.push(listener);
}

// Texts go into the core's memory as UTF-8, which the core turns into Windows-1252.
function withText(text, call) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  try {
    module.stringToUTF8(text, pointer, size);
    return call(pointer);
  } finally {
    module._free(pointer);
  }
}

// The core's operations; field 0 is the first field, key a Windows-1252 character code.
const operations = {
  selectMode(mode) {
    module._sandrel_select_mode(mode);
  },
  fieldKey(field, key, text) {
    withText(text, (pointer) => module._sandrel_field_key(field, key, pointer));
  },
  newData() {
    module._sandrel_new_data();
  },
  // A symbol that could not be read at all is not readable.
  loadSeparators({ readable, decimal, group }) {
    const flag = readable ? 1 : 0;
    withText(decimal, (d) => withText(group, (g) => module._sandrel_load_separators(flag, d, flag, g)));
  },
};

// The core's WebAssembly, compiled in the background from the file the page's head already asks for;
// where the engine cannot compile it as it arrives (a server that does not call it
// application/wasm), from the whole file.
function compileCore() {
  const file = () => fetch('sandrel.wasm', { credentials: 'same-origin' });
  const whole = () => file().then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  return typeof WebAssembly.compileStreaming === 'function' ? WebAssembly.compileStreaming(file()).catch(whole) : whole();
}

// Starts the core with the page's view. Its WebAssembly compiles in the background from the start,
// while the core's script is loaded and run and prepare() reads what the core needs first; prepare
// gives the call that hands it over: that call runs first, then every call that waited.
export async function startCore(view, prepare) {
  const compiled = compileCore();
  compiled.catch(() => {}); // a fault is the start's, below
  const { default: createSandrelCore } = await import('./sandrel.js');
  let failed;
  const failing = new Promise((resolve, reject) => {
    failed = reject;
  });
  const starting = createSandrelCore({
    sandrelView: view,
    instantiateWasm(imports, receive) {
      compiled
        .then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)))
        .catch(failed);
      return {};
    },
  });
  const first = prepare();
  module = await Promise.race([starting, failing]);
  first(operations);
  for (const call of waiting.splice(0)) call(operations);
}
