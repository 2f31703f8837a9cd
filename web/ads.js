// The advert service: no third-party code. A banner is a house placeholder
// drawn in a slot at the top-right corner of the screen, shown only when a
// banner unit identifier is set.

export class Banner {
  constructor(slot) {
    this.slot = slot;
  }

  initialise() {
    return Boolean(this.slot);
  }

  show(width, height, unitId) {
    if (!this.slot || !unitId) return false;
    this.slot.replaceChildren();
    this.slot.style.width = `${width}px`;
    this.slot.style.height = `${height}px`;
    const title = document.createElement('strong');
    title.textContent = 'beltsim';
    const line = document.createElement('span');
    line.textContent = `your advert here \u00b7 ${unitId}`;
    this.slot.append(title, line);
    this.slot.hidden = false;
    return true;
  }
}
