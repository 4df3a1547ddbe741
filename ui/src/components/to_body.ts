// An attachment that moves its element into <body>, outside what an open dialog makes inert
// (mark the element `data-modal-exempt` too), so what it says is still seen and heard while a
// dialog is open. The element leaves with its component.
export function toBody(element: HTMLElement) {
  document.body.appendChild(element);
  return () => element.remove();
}
