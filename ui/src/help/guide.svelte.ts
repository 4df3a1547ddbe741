// Opening the help guide from anywhere: the header's help button, a plugin panel, a link in
// another dialog. The guide component reads this state; an unknown topic id opens the guide
// at its first topic.
export const helpGuide = $state({
  open: false,
  topicId: null as string | null,
});

export function openHelpGuide(topicId?: string) {
  helpGuide.topicId = topicId ?? null;
  helpGuide.open = true;
}

export function closeHelpGuide() {
  helpGuide.open = false;
}
