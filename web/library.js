// The calculator view and the two reports, as the core calls them: each call goes to the page's
// view object, which the page sets on the module before the first call.
mergeInto(LibraryManager.library, {
  sandrelShowText: function (target, text) {
    Module['sandrelView'].showText(target, UTF8ToString(text));
  },
  sandrelShowProgress: function (position) {
    Module['sandrelView'].showProgress(position);
  },
  sandrelShowFormula: function (picture, shown) {
    Module['sandrelView'].showFormula(picture, shown !== 0);
  },
  sandrelMoveFocus: function (target) {
    Module['sandrelView'].moveFocus(target);
  },
  sandrelRequestClose: function () {
    Module['sandrelView'].requestClose();
  },
  sandrelMathErrorReport: function (text) {
    Module['sandrelView'].mathErrorReport(UTF8ToString(text));
  },
  sandrelErrorDisplay: function (text) {
    Module['sandrelView'].errorDisplay(UTF8ToString(text));
  },
});
