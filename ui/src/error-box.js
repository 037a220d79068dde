// Messages come from the program and may hold any characters: they go in as plain text, never as markup.

export function showError(box, message) {
  box.textContent = message;
  box.hidden = false;
}

export function hideError(box) {
  box.hidden = true;
  box.textContent = '';
}
